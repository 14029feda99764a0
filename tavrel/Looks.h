#pragma once

// The window's looks in one place: fixed colours and the fonts the window uses.

#include "kiv/IconButton.h"
#include "platform/Color.h"
#include "platform/Fonts.h"

#include <QChar>
#include <QRect>
#include <QString>

class QWidget;

namespace tavrel {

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

// The flat grey glyph button of the kit, for the editor's tools, the search and refresh buttons
// and the menu's close button.
using kiv::MakeIconButton;

}  // namespace tavrel
