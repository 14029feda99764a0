#pragma once

// The visual-style services of the original platform. No visual style is in force here: the
// active style's name is "Windows", so the kit's controls take their background from their
// parent form, and system colours come from the classic palette.

#include "platform/Color.h"

#include <QString>

class QWidget;

namespace plat {

QString ActiveStyleName();
// The style's colour for a system colour (or the colour itself when it is not one).
TColor StyleSystemColor(TColor color);
// The background colour of the form (top-level window) that holds `widget`: its palette's
// window colour. clBtnFace's colour when there is no widget.
TColor ParentFormColor(const QWidget* widget);

}  // namespace plat
