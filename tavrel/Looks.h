#pragma once

// The window's looks in one place: the theme colours and the fonts the design names.

#include "platform/Color.h"
#include "platform/Fonts.h"

#include <QChar>
#include <QString>

namespace tavrel {

struct TThemeColors {
    plat::TColor ctrlcolor;      // content, edits, memos, lists, title-bar fill
    plat::TColor buttoncolor;    // side menu
    plat::TColor fontcolor;      // text of labels and edits
    plat::TColor menuitempress;  // pressed colour of the side-menu buttons
    bool memobevel;              // flat bevel around the memos
};

TThemeColors ThemeColors(bool light);

// Grey caption of the side-menu buttons at rest and under the mouse.
constexpr plat::TColor MenuTextColor = 0x5A5A5A;
constexpr plat::TColor MenuTextHover = 0x303030;
// The colour the kit's dialogs take for their buttons in Tavrel.
constexpr plat::TColor DialogButtonColor = 0xFFA028;

inline constexpr char IconFace[] = "Segoe Fluent Icons";

// A font of `face` `pixels` high.
plat::TFont PixelFont(const QString& face, int pixels, plat::TColor color = plat::clWindowText,
                      plat::TFontStyles style = {});
// One glyph of the icon face as text.
inline QString Glyph(char16_t code) { return QString(QChar(code)); }

}  // namespace tavrel
