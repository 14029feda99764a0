#pragma once

// The window chrome of the kit's dialogs: a frameless window with a caption strip of its own in
// the form colour (the caption in white or black, the close glyph when the form has a system
// menu, dragging through the desktop's own move) and a one-pixel outline, so a dialog in the
// colour of the window behind it still shows its edge.

#include "platform/Color.h"

namespace plat {
class Form;
}

namespace kiv {

// Makes `form` frameless with the strip and the outline; the strip's height.
int AddDialogChrome(plat::Form* form, plat::TColor formColor);

}  // namespace kiv
