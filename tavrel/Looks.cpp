#include "tavrel/Looks.h"

#include "kiv/Button.h"

namespace tavrel {

plat::TFont PixelFont(const QString& face, int pixels, plat::TColor color, plat::TFontStyles style)
{
    plat::TFont font(face, 8, color, style);
    font.SetHeight(pixels);
    return font;
}

kiv::CButton* MakeIconButton(QWidget* parent, const char* name, const QRect& bounds, char16_t glyph, int pixels,
                             const QString& hint)
{
    auto* button = new kiv::CButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->SetBounds(bounds.left(), bounds.top(), bounds.width(), bounds.height());
    button->SetUseAccentColor(kiv::acNone);
    button->SetFlatButton(true);
    button->UnderLine()->SetEnable(false);
    button->SetShowCaption(false);
    button->SetButtonIcon(kiv::cicSegoeFluent);
    button->SetBSegoeIcon(Glyph(glyph));
    button->SetFont(PixelFont(QStringLiteral("Segoe UI"), pixels));
    button->Colors()->SetLeave(MenuTextColor);
    button->Colors()->SetEnter(MenuTextHover);
    button->SetHint(hint);
    button->SetShowHint(true);
    return button;
}

}  // namespace tavrel
