/*
 * Builds a column of page buttons and runs two timer animations: the menu's width and the marker
 * beside the current page. A page button carries its page as a tag and hands it to the host;
 * SlideIndicatorTo moves the marker and the accessible checked state to a given button. The
 * animations keep their state in dirclose and angoto, and each timer switches itself off at the
 * end of its run.
 */
#include "tavrel/SideMenu.h"

#include "kiv/Accessible.h"
#include "kiv/Button.h"
#include "kiv/FocusMark.h"
#include "platform/Label.h"
#include "platform/Timer.h"
#include "tavrel/Looks.h"
#include "tavrel/PageHost.h"
#include "tavrel/Theme.h"

#include <QFile>

namespace tavrel {

namespace {

constexpr int IndicatorRestHeight = 25;

void loadLogo(kiv::CButton* button)
{
    QFile file(QStringLiteral(":/logo.png"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    auto png = std::make_unique<plat::PngImage>();
    png->LoadFromData(file.readAll());
    plat::Picture picture;
    picture.SetGraphic(std::move(png));
    button->SetBPicture(picture);
}

}  // namespace

TSideMenu::TSideMenu(TPageHost& host, QWidget* parent) : plat::Panel(parent), host_(host)
{
    setObjectName(QStringLiteral("MenuBar"));
    // Sized as designed before the anchored buttons are placed.
    SetBounds(0, 31, 255, 516);

    Menu_1 = makeButton(20, 40, 0, QStringLiteral("   Menu"), 0xE700);
    Logo_1 = makeButton(90, 56, 1, QStringLiteral("   Tavrel"), 0xE734);
    loadLogo(Logo_1);
    // The tag is the page number for ShowPage, not the place on the menu: Documents has 6 and
    // Tools 5. Logo_1 shares tag 1 with Home_1, so both open the same page.
    Home_1 = makeButton(150, 40, 1, QStringLiteral("   Home"), 0xE80F);
    Documents_1 = makeButton(195, 40, 6, QStringLiteral("   Documents"), 0xE8A5);
    Tools_1 = makeButton(240, 40, 5, QStringLiteral("   Tools"), 0xE90F);
    Editor_1 = makeButton(285, 40, 4, QStringLiteral("   Editor"), 0xE70F);
    About_1 = makeButton(421, 40, 2, QStringLiteral("   About"), 0xE897);
    Settings_1 = makeButton(465, 40, 3, QStringLiteral("   Settings"), 0xE713);
    plat::SetAnchors(About_1, plat::akLeft | plat::akBottom);
    plat::SetAnchors(Settings_1, plat::akLeft | plat::akBottom);
    Editor_1->setVisible(false);
    Menu_1->OnClick = [this](QObject*) { Menu_1Click(); };

    Editor_Close = MakeIconButton(this, "Editor_Close", QRect(216, 293, 30, 26), 0xE711, 13,
                                  QStringLiteral("Close the document"));
    Editor_Close->SetCursor(plat::crHandPoint);
    Editor_Close->setVisible(false);
    Editor_Close->OnClick = [this](QObject*) { host_.CloseDocument(); };

    Indic = new kiv::CButton(this);
    Indic->setObjectName(QStringLiteral("Indic"));
    Indic->SetBounds(4, 158, 6, IndicatorRestHeight);
    Indic->SetRoundAmount(5);
    Indic->SetShowCaption(false);
    Indic->UnderLine()->SetEnable(false);
    Indic->SetTag(ptHome);
    Indic->OnClick = [this](QObject*) { host_.ShowPage(TPageTag(Indic->Tag())); };
    // It only marks the page: the menu buttons are the way there by keyboard.
    Indic->SetTabStop(false);
    kiv::SetAccessibleLabel(Indic, QStringLiteral("Current page marker"));
    // Readers learn the current page as the checked entry, as the marker shows it: Home at first.
    for (kiv::CButton* page : {Home_1, Documents_1, Tools_1, Editor_1, About_1, Settings_1})
        kiv::SetAccessibleChecked(page, page == Home_1);

    // Tab reads the menu from top to bottom, the close button beside the Editor button; the
    // arrows move between the page buttons.
    QWidget::setTabOrder(Editor_1, Editor_Close);
    // Editor_Close is created after Settings_1, so in Qt's default order, that of creation, Tab
    // would reach it only after the last page button.
    QWidget::setTabOrder(Editor_Close, About_1);
    kiv::MakeArrowGroup(MenuButtons(), 1);

    AnimFast = new plat::Timer(this);
    AnimFast->SetEnabled(false);
    AnimFast->SetInterval(1);
    AnimFast->SetOnTimer([this] { AnimFastTimer(); });
    MenuTg = new plat::Timer(this);
    MenuTg->SetEnabled(false);
    MenuTg->SetInterval(1);
    MenuTg->SetOnTimer([this] { MenuTgTimer(); });
}

TSideMenu::~TSideMenu() = default;

kiv::CButton* TSideMenu::makeButton(int top, int height, int tag, const QString& text, char16_t glyph)
{
    auto* button = new kiv::CButton(this);
    button->SetBounds(16, top, 230, height);
    button->SetTag(tag);
    button->SetUseAccentColor(kiv::acNone);
    button->SetFlatButton(true);
    button->UnderLine()->SetEnable(false);
    button->SetAllignment(plat::taLeftJustify);
    button->SetFont(PixelFont(QStringLiteral("Segoe UI"), 19));
    button->SetButtonIcon(kiv::cicSegoeFluent);
    button->SetBSegoeIcon(Glyph(glyph));
    // Until UpdateTheme runs, the colours are those of the light theme: ThemeExtras(true) returns
    // the same two text colours.
    button->Colors()->SetLeave(MenuTextColor);
    button->Colors()->SetEnter(MenuTextHover);
    button->Colors()->SetDown(ThemeColors(true).menuitempress);
    button->SetText(text);
    button->setObjectName(text.trimmed() + QStringLiteral("_1"));
    // Tag 0 marks Menu_1, which opens no page and gets its own handler in the constructor.
    if (tag != 0)
        button->OnClick = [this, button](QObject*) { host_.ShowPage(TPageTag(button->Tag())); };
    return button;
}

QList<kiv::CButton*> TSideMenu::MenuButtons() const
{
    return {Menu_1, Logo_1, Home_1, Documents_1, Tools_1, Editor_1, About_1, Settings_1};
}

void TSideMenu::Menu_1Click()
{
    MenuTg->SetEnabled(true);
}

// Leaves dirclose alone, so a caller that jumps to the collapsed or expanded width has to set
// dirclose to match, or the next toggle runs the wrong way.
void TSideMenu::SetMenuWidth(int width)
{
    SetWidth(width);
    emit menuWidthSet(width);
}

void TSideMenu::MenuTgTimer()
{
    // From 255 the menu takes 19 ticks of 10 pixels to reach 65, and as many back. The direction
    // flips only at a limit, so a click on Menu_1 during the run does not reverse it.
    SetMenuWidth(dirclose ? Width() - 10 : Width() + 10);
    if (Width() <= MENU_COMPACT || Width() >= MENU_EXTEND) {
        dirclose = !dirclose;
        MenuTg->SetEnabled(false);
    }
}

void TSideMenu::SlideIndicatorTo(const kiv::CButton* button, plat::TAnchors anchors)
{
    plat::SetAnchors(Indic, anchors);
    for (kiv::CButton* page : {Home_1, Documents_1, Tools_1, Editor_1, About_1, Settings_1})
        kiv::SetAccessibleChecked(page, page == button);
    // Centres the marker on the button: for Home_1, with the marker at rest, 150 + 40 / 2 - 25 / 2
    // gives 158 in integer arithmetic, the top it has at the start.
    angoto = button->Top() + button->Height() / 2 - Indic->Height() / 2;
    Indic->SetLeft(button->Left() - 10);
    AnimFast->SetEnabled(true);
}

void TSideMenu::AnimFastTimer()
{
    // A tick covers about a tenth of the remaining way, so the slide slows down near the target.
    // From 158 to 203 the first step is 45 / 10 = 4, which gives top 162 and height 4 * 4 + 25 =
    // 41.
    int step = (angoto - Indic->Top()) / 10;
    const int sign = step < 0 ? -1 : 1;
    // With less than ten pixels left the division gives 0. A step of one pixel keeps the marker
    // moving until it lands exactly on angoto, the one place where the timer stops.
    if (step == 0)
        step = angoto < Indic->Top() ? -1 : 1;
    int top = Indic->Top() + step;
    const int oldHeight = Indic->Height();
    const int newHeight = step * sign * 4 + IndicatorRestHeight;
    // Moving up, the indicator stretches upward.
    if (top > angoto && newHeight > oldHeight)
        top -= newHeight - oldHeight;
    Indic->SetBounds(Indic->Left(), top, Indic->Width(), newHeight);
    if (Indic->Top() == angoto) {
        AnimFast->SetEnabled(false);
        Indic->SetHeight(IndicatorRestHeight);
    }
}

void TSideMenu::SetDocumentOpen(bool open)
{
    Editor_1->setVisible(open);
    Editor_Close->setVisible(open);
}

void TSideMenu::UpdateTheme(const TThemeColors& theme, const TThemeExtras& extras)
{
    SetColor(theme.buttoncolor);
    // The design names only the pressed colour of the page buttons; their glyph and caption
    // take the glyph colours.
    for (kiv::CButton* button : MenuButtons()) {
        // ThemeControls leaves the pressed colour alone and recolours only flat glyph buttons
        // without a caption, so the page buttons get their colours here.
        button->Colors()->SetDown(theme.menuitempress);
        button->Colors()->SetLeave(extras.glyph);
        button->Colors()->SetEnter(extras.glyphHover);
        button->Invalidate();
    }
    ThemeControls(this, theme, extras);
}

}  // namespace tavrel
