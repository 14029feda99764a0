/*
 * Builds a flat button that shows one icon-font glyph and no caption, ready placed, coloured and
 * hinted for its parent.
 */
#include "kiv/IconButton.h"

#include "kiv/Button.h"

namespace kiv {

CButton* MakeIconButton(QWidget* parent, const char* name, const QRect& bounds, char16_t glyph, int pixels,
                        const QString& hint)
{
    auto* button = new CButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->SetBounds(bounds.left(), bounds.top(), bounds.width(), bounds.height());
    button->SetUseAccentColor(acNone);
    button->SetFlatButton(true);
    button->UnderLine()->SetEnable(false);
    button->SetShowCaption(false);
    button->SetButtonIcon(cicSegoeFluent);
    // A char16_t holds one UTF-16 unit, so an icon with a code above U+FFFF cannot be passed in.
    button->SetBSegoeIcon(QString(QChar(glyph)));
    plat::TFont font(QStringLiteral("Segoe UI"), 8);
    font.SetHeight(pixels);
    button->SetFont(font);
    button->Colors()->SetLeave(IconButtonRestColor);
    button->Colors()->SetEnter(IconButtonHoverColor);
    button->SetHint(hint);
    button->SetShowHint(true);
    return button;
}

}  // namespace kiv
