/*
 * Builds a themed window whose buttons switch the mode of the shared ThemeManager. A theme change
 * has two effects here: ThemedContent::UpdateTheme recolours the texts, and the handler given to
 * SetOnThemeChange rewrites the status line. The base is constructed with DeferInit, so the
 * constructor first makes the controls and the handler and then calls InitForm itself. The smoke
 * goes on from a button and off again through eventFilter.
 */
#include "ThemedFormPage.h"

#include "kiv/Button.h"
#include "kiv/CheckBox.h"
#include "kiv/Progress.h"
#include "kivfx/ThemeManager.h"
#include "platform/Label.h"
#include "platform/Panel.h"

#include <QEvent>

namespace gallery {

namespace {

using kivfx::ThemeManager;

// The window's content: takes part in theming, so its texts follow the mode.
class ThemedContent : public plat::Panel, public kivfx::FXControl {
public:
    explicit ThemedContent(QWidget* parent) : plat::Panel(parent) {}

    bool IsContainer() const override { return true; }
    void UpdateTheme(bool) override
    {
        // The colour comes from the manager's current set, not from the argument. The loop sees
        // direct children only, so a label inside a nested panel would keep its old colour.
        const plat::TColor text = ThemeManager()->ControlColors->ForeGround;
        for (QObject* child : children()) {
            if (auto* label = dynamic_cast<plat::Label*>(child)) {
                label->Font().SetColor(text);
                label->update();
            } else if (auto* box = dynamic_cast<kiv::CCheckBox*>(child)) {
                box->Font().SetColor(text);
                box->Repaint();
            }
        }
    }
};

plat::Label* makeLabel(QWidget* parent, const QString& text, int left, int top, int pixels, bool bold = false)
{
    auto* label = new plat::Label(parent);
    label->SetFont(plat::TFont(bold ? QStringLiteral("Segoe UI Semibold") : QStringLiteral("Segoe UI"), 0));
    // The font is made with size 0 and gets its height here. This has to follow SetFont, which
    // sets the font as a whole.
    label->Font().SetHeight(pixels);
    label->SetCaption(text);
    label->SetTransparent(true);
    label->SetLeft(left);
    label->SetTop(top);
    return label;
}

kiv::CButton* makeButton(QWidget* parent, const QString& text, const QString& hint, int left, int top)
{
    auto* button = new kiv::CButton(parent);
    button->SetText(text);
    button->SetHint(hint);
    button->SetShowHint(true);
    // The callers step by 130, which leaves 10 pixels between buttons; the fourth ends at 414 +
    // 120 = 534 in a window of 560.
    button->SetBounds(left, top, 120, 40);
    return button;
}

}  // namespace

ThemedFormWindow::ThemedFormWindow() : kivfx::FXForm(nullptr, DeferInit{})
{
    SetCaption(QStringLiteral("Kivra themed form"));
    resize(560, 320);

    auto* content = new ThemedContent(this);
    content->SetBounds(0, kivfx::FXTitleBarPanel::DefaultHeight, 560, 320 - kivfx::FXTitleBarPanel::DefaultHeight);
    makeLabel(content, QStringLiteral("Themed form"), 24, 14, 24, true);
    makeLabel(content, QStringLiteral("Follows the system's light or dark setting; hover a button for its hint."), 24,
              52, 14);
    // Starts empty; showStatus fills it, from the mode buttons and from the theme handler.
    Status = makeLabel(content, QString(), 24, 76, 14);

    auto* dark = makeButton(content, QStringLiteral("Force dark"), QStringLiteral("Dark, whatever the system says"), 24, 112);
    auto* light = makeButton(content, QStringLiteral("Force light"), QStringLiteral("Light, whatever the system says"), 154, 112);
    auto* automatic = makeButton(content, QStringLiteral("Automatic"), QStringLiteral("Follow the system's setting again"), 284, 112);
    auto* smoke = makeButton(content, QStringLiteral("Smoke"), QStringLiteral("Lay the smoke over the window; click it to take it away"), 414, 112);
    // A mode that keeps the theme as it is changes no colour, so no theme update says so: the
    // line is brought up to date here.
    dark->OnClick = [this](QObject*) {
        ThemeManager()->SetDarkMode(kivfx::fdsForceDark);
        showStatus(ThemeManager()->DarkTheme());
    };
    light->OnClick = [this](QObject*) {
        ThemeManager()->SetDarkMode(kivfx::fdsForceLight);
        showStatus(ThemeManager()->DarkTheme());
    };
    automatic->OnClick = [this](QObject*) {
        ThemeManager()->SetDarkMode(kivfx::fdsAuto);
        ThemeManager()->RegMonitorProc();
        showStatus(ThemeManager()->DarkTheme());
    };
    smoke->OnClick = [this](QObject*) { SetSmokeEffect(true); };

    auto* check = new kiv::CCheckBox(content);
    check->SetText(QStringLiteral("A check box with a hint"));
    check->SetHint(QStringLiteral("Its text follows the theme"));
    check->SetShowHint(true);
    check->SetChecked(true);
    check->SetBounds(24, 176, 260, 28);

    auto* progress = new kiv::CProgress(content);
    progress->SetBounds(24, 224, 510, 8);
    progress->AnimateProgress()->SetEnable(false);  // a still window stays idle
    progress->SetValue(60, true);
    progress->SetHint(QStringLiteral("60 %"));
    progress->SetShowHint(true);

    // Set once Status exists, since showStatus uses it without a check, and before InitForm, so
    // that a theme change raised during the set-up would reach it.
    SetOnThemeChange([this](QObject*, kivfx::FXThemeType, bool darkTheme, plat::TColor) { showStatus(darkTheme); });
    InitForm();
    Smoke->installEventFilter(this);
}

void ThemedFormWindow::showStatus(bool dark)
{
    // Indexed by the value of DarkThemeMode(), so the texts must keep the order of that enum, and
    // a new mode needs an entry here or the lookup runs past the end.
    static const char* const modes[] = {"automatic", "forced dark", "forced light"};
    Status->SetCaption(QStringLiteral("Now %1 (%2)").arg(dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                                          QLatin1String(modes[ThemeManager()->DarkThemeMode()])));
}

bool ThemedFormWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The press is not swallowed: it still goes to the base filter, whose answer decides whether
    // it travels on. Presses while no smoke is shown change nothing here.
    if (watched == Smoke && event->type() == QEvent::MouseButtonPress && SmokeEffect())
        SetSmokeEffect(false);
    return kivfx::FXForm::eventFilter(watched, event);
}

}  // namespace gallery
