#pragma once

// The test screens: besides the designed 96-dpi screen at the origin, the off-screen platform
// gets screens of other scales far to the right (see TestMain), where a test shows a window to
// have it drawn at that scale.

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace testsupport {

// A test file that draws at other scales asks for the screens before main runs
// (`static const bool screens = testsupport::WantScaledScreens();`); other executables keep the
// one designed screen, so nothing else sees a larger desktop.
inline bool& ScaledScreensWanted()
{
    static bool wanted = false;
    return wanted;
}
inline bool WantScaledScreens()
{
    ScaledScreensWanted() = true;
    return true;
}

// The test screen with this device pixel ratio; null when the platform has none (a test run
// on a real display).
inline QScreen* ScreenWithRatio(double ratio)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (qFuzzyCompare(screen->devicePixelRatio(), ratio))
            return screen;
    }
    return nullptr;
}

// Moves the top-level `window` onto `screen`, keeping its size in design units.
inline void PlaceOnScreen(QWidget* window, QScreen* screen)
{
    window->move(screen->geometry().topLeft() + QPoint(40, 40));
}

}  // namespace testsupport
