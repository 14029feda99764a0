#pragma once

// The light and dark theme of Tavrel's window: the values each theme uses and SetTheme, which
// recolours the whole window with them. The desktop's colorization changes are not followed:
// the window has no message for them, and the theme changes only through SetTheme.

#include "platform/Color.h"

namespace tavrel {

class TForm1;

struct TThemeColors {
    plat::TColor ctrlcolor;      // content, edits, memos, lists, title-bar fill and labels
    plat::TColor buttoncolor;    // side menu, tool buttons
    plat::TColor fontcolor;      // text of labels, edits, memos, check boxes, tool buttons
    plat::TColor menuitempress;  // pressed colour of the side-menu buttons
    bool memobevel;              // flat bevel around the memos
};

TThemeColors ThemeColors(bool light);

// The colour of a memo's flat bevel.
constexpr plat::TColor MemoBevelColor = plat::clBtnShadow;

// Recolours every part of `form` for the light (true) or dark (false) theme and tells the kit.
// The Tools page recolours its own controls (TToolsPage::UpdateTheme).
void ApplyTheme(TForm1& form, bool light);

}  // namespace tavrel
