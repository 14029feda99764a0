#include "tavrel/HomePage.h"

#include "kiv/Button.h"
#include "platform/Label.h"
#include "tavrel/Looks.h"
#include "tavrel/MainWindow.h"

namespace tavrel {

plat::Label* AddHeading(QWidget* parent, int left, int top, char16_t glyph, const QString& caption, int pixels,
                        const QString& face)
{
    auto* icon = new plat::Label(parent);
    icon->SetFont(PixelFont(IconFace, pixels));
    icon->SetTransparent(true);
    icon->SetCaption(Glyph(glyph));
    icon->SetBounds(left, top + 2, icon->Width(), icon->Height());
    auto* label = new plat::Label(parent);
    label->SetFont(PixelFont(face, pixels));
    label->SetTransparent(true);
    label->SetCaption(caption);
    label->SetBounds(left + pixels + 12, top, label->Width(), label->Height());
    return label;
}

THomePage::THomePage(TForm1& form, QWidget* parent) : plat::Panel(parent)
{
    setObjectName(QStringLiteral("UI_Home"));
    WelcomeText = AddHeading(this, 30, 10, 0xE734, QStringLiteral("Welcome to Tavrel"), 21);
    SearchText = AddHeading(this, 30, 70, 0xE71E, QStringLiteral("Search for a page"), 21);
    ToolsText = AddHeading(this, 30, 230, 0xE90F, QStringLiteral("Try some tools"), 21);

    ViewTools = new kiv::CButton(this);
    ViewTools->setObjectName(QStringLiteral("ViewTools"));
    ViewTools->SetBounds(30, 275, 180, 40);
    ViewTools->SetTag(5);
    ViewTools->SetText(QStringLiteral("✦ View Tools"));
    ViewTools->SetFont(PixelFont(QStringLiteral("Segoe UI"), 16));
    ViewTools->Preset()->SetKind(kiv::cbprFluent);
    ViewTools->Preset()->SetColor(DialogButtonColor);
    ViewTools->UnderLine()->SetEnable(false);
    ViewTools->OnClick = [&form](QObject* sender) { form.MenuClick(sender); };
}

}  // namespace tavrel
