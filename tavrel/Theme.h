#pragma once

// The light and dark theme of Tavrel's window: the values each theme uses, and the colouring of
// controls by their kind, which every page and region applies to itself in its UpdateTheme. The desktop's colorization changes are not followed:
// the window has no message for them, and the theme changes only through SetTheme.

#include "platform/Color.h"

class QWidget;

namespace tavrel {

struct TThemeColors {
    plat::TColor ctrlcolor;      // content, edits, memos, lists, title-bar fill and labels
    plat::TColor buttoncolor;    // side menu, tool buttons
    plat::TColor fontcolor;      // text of labels, edits, memos, check boxes, tool buttons
    plat::TColor menuitempress;  // pressed colour of the side-menu buttons
    bool memobevel;              // flat bevel around the memos
};

TThemeColors ThemeColors(bool light);

// Colours the design leaves to each theme, chosen so that text stands at least 4.5:1 and glyphs
// and scroll handles at least 3:1 against what lies under them (the WCAG contrast ratio).
struct TThemeExtras {
    plat::TColor glyph;        // the side menu's captions and glyphs, the grey icon buttons
    plat::TColor glyphHover;   // the same under the mouse
    plat::TColor placeholder;  // the hint text of an empty edit
    plat::TColor scrollGroove;
    plat::TColor scrollHandle;
};

TThemeExtras ThemeExtras(bool light);

// The WCAG contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double ContrastRatio(plat::TColor a, plat::TColor b);

// The colour of a memo's flat bevel.
constexpr plat::TColor MemoBevelColor = plat::clBtnShadow;

// Colours every control below `root` by its kind: labels, edits, memos, lists, check boxes,
// scroll bars, and the flat buttons that show only a glyph.
void ThemeControls(QWidget* root, const TThemeColors& theme, const TThemeExtras& extras);

}  // namespace tavrel
