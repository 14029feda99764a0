#pragma once

// The flat grey glyph button both programs use for tool, search, refresh and close buttons.

#include "platform/Color.h"

#include <QRect>
#include <QString>

class QWidget;

namespace kiv {

class CButton;

// Grey glyph at rest and under the mouse.
constexpr plat::TColor IconButtonRestColor = 0x5A5A5A;
constexpr plat::TColor IconButtonHoverColor = 0x303030;

// A flat grey button showing one icon-font glyph `pixels` high, with `hint` as its hint and
// `name` as its object name.
CButton* MakeIconButton(QWidget* parent, const char* name, const QRect& bounds, char16_t glyph, int pixels,
                        const QString& hint);

}  // namespace kiv
