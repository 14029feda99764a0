/*
 * Builds a page with two headed groups: the theme and title-bar check boxes, and a button that
 * opens the author's mail link. The page stores no settings itself, as each box passes its change
 * on to the window's actions. UpdateTheme works the other way and recolours the page's controls
 * for a given theme.
 */
#include "tavrel/SettingsPage.h"

#include "kiv/Button.h"
#include "kiv/CheckBox.h"
#include "platform/Label.h"
#include "platform/Shell.h"
#include "tavrel/Links.h"
#include "tavrel/Looks.h"
#include "tavrel/Theme.h"
#include "tavrel/WindowActions.h"

namespace tavrel {

namespace {

// The label keeps the width and height it has when SetBounds runs, so font and caption are set
// first; a size that follows the text is then already the final one.
plat::Label* addHeading(QWidget* parent, int top, const QString& caption)
{
    auto* label = new plat::Label(parent);
    label->SetFont(PixelFont(QStringLiteral("Segoe UI Semibold"), 16));
    label->SetTransparent(true);
    label->SetCaption(caption);
    label->SetBounds(30, top, label->Width(), label->Height());
    return label;
}

kiv::CCheckBox* addCheckBox(QWidget* parent, int top, const QString& caption, const QString& name)
{
    auto* box = new kiv::CCheckBox(parent);
    box->setObjectName(name);
    box->SetBounds(30, top, 220, 28);
    box->SetFont(PixelFont(QStringLiteral("Segoe UI"), 15));
    box->SetText(caption);
    box->SetChecked(true);
    return box;
}

}  // namespace

TSettingsPage::TSettingsPage(TWindowActions& actions, QWidget* parent) : plat::Panel(parent), actions_(actions)
{
    setObjectName(QStringLiteral("UI_Settings"));
    addHeading(this, 10, QStringLiteral("Theme"));
    ThemeOpt = addCheckBox(this, 42, QStringLiteral("Light Theme"), QStringLiteral("ThemeOpt"));
    CustomTitleBarToggle = addCheckBox(this, 76, QStringLiteral("Custom Title Bar"), QStringLiteral("CustomTitleBarToggle"));
    // The handlers are attached after addCheckBox has checked the boxes, so that initial check
    // changes neither the theme nor the title bar.
    ThemeOpt->OnChange = [this](kiv::CCheckBox*, plat::TCheckBoxState) { ThemeOptChange(); };
    CustomTitleBarToggle->OnClick = [this](QObject* sender) { actions_.CustomTitleBarToggleClick(sender); };

    addHeading(this, 130, QStringLiteral("Feedback"));
    BtFeedback = new kiv::CButton(this);
    BtFeedback->setObjectName(QStringLiteral("BtFeedback"));
    BtFeedback->SetBounds(30, 162, 190, 40);
    BtFeedback->SetText(QStringLiteral("💬 Send Feedback"));
    BtFeedback->SetFont(PixelFont(QStringLiteral("Segoe UI"), 15));
    BtFeedback->Preset()->SetKind(kiv::cbprFluent);
    BtFeedback->Preset()->SetColor(DialogButtonColor);
    BtFeedback->UnderLine()->SetEnable(false);
    BtFeedback->OnClick = [this](QObject*) { BtFeedbackClick(); };
}

void TSettingsPage::ThemeOptChange()
{
    // The box is captioned Light Theme, so checked passes true.
    actions_.SetTheme(ThemeOpt->Checked());
}

void TSettingsPage::BtFeedbackClick()
{
    plat::Shell::OpenDocument(Links::AuthorMail);
}

void TSettingsPage::UpdateTheme(const TThemeColors& theme, const TThemeExtras& extras)
{
    ThemeControls(this, theme, extras);
}

}  // namespace tavrel
