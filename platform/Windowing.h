#pragma once

// What the windowing system lets a program do with its top-level windows. On X11 (and on
// Windows, macOS and the off-screen platform) a program reads and sets where its windows
// stand and can fade them; on Wayland the compositor alone places top-level windows, never
// tells a client their position, and offers no window-wide opacity. Popups and dialogs are
// placed there only through their parent window.

#include <QPoint>

#include <optional>

class QWidget;

namespace plat {

// Whether a top-level window's position can be read and set (false on Wayland).
bool WindowPositionsKnown();
// Whether a top-level window can be made partly transparent (false on Wayland).
bool WindowOpacitySupported();
// Whether a window's shape (QWidget::setMask) hides what lies outside it; on Wayland it only
// limits where the window takes input.
bool WindowShapesSupported();

// Tests stand in for another windowing system (each answer that is not given follows the first);
// nullopt gives the real answers back.
void SetWindowingForTesting(std::optional<bool> positionsKnown, std::optional<bool> opacity = std::nullopt,
                            std::optional<bool> shapes = std::nullopt);

// Ties the top-level `window` to the window `parent` belongs to, so that the compositor
// places it over that window (dialogs) or at a point of it (popups).
void SetTransientParent(QWidget* window, const QWidget* parent);

}  // namespace plat
