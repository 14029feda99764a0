/*
 * Answers what the windowing system allows by looking first at an override set for tests and then
 * at the name of the Qt platform in use. The overrides are shared by the whole process and stay
 * until they are set again. Tying a window to its parent is separate and does not consult them.
 */
#include "platform/Windowing.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace plat {

namespace {

std::optional<bool>& positionsOverride()
{
    static std::optional<bool> value;
    return value;
}

std::optional<bool>& opacityOverride()
{
    static std::optional<bool> value;
    return value;
}

std::optional<bool>& shapesOverride()
{
    static std::optional<bool> value;
    return value;
}

bool onWayland()
{
    // A prefix match, so that variants such as "wayland-egl" count as well.
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"), Qt::CaseInsensitive);
}

}  // namespace

bool WindowPositionsKnown()
{
    // This tests whether an override is present, not its value: one holding false is still
    // returned.
    if (positionsOverride())
        return *positionsOverride();
    return !onWayland();
}

bool WindowOpacitySupported()
{
    if (opacityOverride())
        return *opacityOverride();
    return !onWayland();
}

bool WindowShapesSupported()
{
    if (shapesOverride())
        return *shapesOverride();
    return !onWayland();
}

void SetWindowingForTesting(std::optional<bool> positionsKnown, std::optional<bool> opacity,
                            std::optional<bool> shapes)
{
    positionsOverride() = positionsKnown;
    // With only false given, all three answers become false; with only nullopt, all three
    // overrides are cleared.
    opacityOverride() = opacity ? opacity : positionsKnown;
    shapesOverride() = shapes ? shapes : positionsKnown;
}

void SetTransientParent(QWidget* window, const QWidget* parent)
{
    if (!window || !parent)
        return;
    QWidget* top = parent->window();
    // A window cannot be its own transient parent.
    if (top == window)
        return;
    window->winId();  // the native window must exist to carry the tie
    top->winId();
    if (QWindow* handle = window->windowHandle())
        handle->setTransientParent(top->windowHandle());
}

}  // namespace plat
