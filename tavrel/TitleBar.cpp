/*
 * Draws the window's caption strip and turns mouse input on it into window actions. Two labels
 * fill the strip and pass mouse moves to MoveClick, which drags the window; the logo opens a menu,
 * and the caption labels call the actions. Hover colours go through BlendLabelColor, which sets up
 * a single shared fade that BlenderTimer steps to its end. FormCanResize and OnResize fit the
 * strip to the window's state and width and are called from outside the class.
 */
#include "tavrel/TitleBar.h"

#include "kiv/Accessible.h"
#include "kiv/ColorUtilities.h"
#include "platform/Align.h"
#include "platform/Form.h"
#include "platform/Label.h"
#include "platform/Timer.h"
#include "tavrel/Looks.h"
#include "tavrel/PictureBox.h"
#include "tavrel/Theme.h"
#include "tavrel/WindowActions.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QCursor>
#include <QMenu>
#include <QWindow>

namespace tavrel {

namespace {

// Red is the low byte of a TColor.
constexpr plat::TColor FadeRed = 0x0000FF;

}  // namespace

TTitleBar::TTitleBar(plat::Form& form, TWindowActions& actions, QWidget* parent)
    : plat::Panel(parent), form_(form), actions_(actions)
{
    setObjectName(QStringLiteral("TitleBar"));
    SetColor(plat::clWhite);
    // The strip gets its design width before the labels are placed: the close label ends at 891 +
    // 46 = 937, exactly at the edge, and the right anchors of the caption labels keep such
    // distances when the width changes.
    SetBounds(0, 0, 937, BarHeight);

    Titlebar_Fill = new plat::Label(this);
    Titlebar_Fill->setObjectName(QStringLiteral("Titlebar_Fill"));
    Titlebar_Fill->SetAutoSize(false);
    Titlebar_Fill->SetBounds(0, -10, 937, 41);
    // Created after Titlebar_Fill and so stacked above it, this label covers the left 255 pixels,
    // the width of the expanded side menu.
    Titlebar_Menu = new plat::Label(this);
    Titlebar_Menu->setObjectName(QStringLiteral("Titlebar_Menu"));
    Titlebar_Menu->SetAutoSize(false);
    Titlebar_Menu->SetBounds(0, -10, 255, 41);
    hookMouse(Titlebar_Fill);
    hookMouse(Titlebar_Menu);

    Menu_Logo = new TPictureBox(this, QStringLiteral(":/logo.png"));
    Menu_Logo->setObjectName(QStringLiteral("Menu_Logo"));
    Menu_Logo->SetBounds(0, 0, 21, 26);
    plat::SetMargins(Menu_Logo, {20, 5, 5, 0});
    plat::SetAlignWithMargins(Menu_Logo, true);
    plat::SetAlign(Menu_Logo, plat::alLeft);
    Menu_Logo->SetCursor(plat::crHandPoint);
    Menu_Logo->OnClick = [this](QObject*) { Menu_LogoClick(); };
    Menu_Logo->OnDblClick = [this](QObject*) { actions_.Menu_LogoDblClick(); };

    Menu_M = makeCaptionLabel(802, 0xE738, 16, QStringLiteral("Minimise"));
    Menu_M->setObjectName(QStringLiteral("Menu_M"));
    Menu_M->SetLayout(plat::tlBottom);
    Menu_MA = makeCaptionLabel(845, 0xE8AF, 16, QStringLiteral("Maximize"));
    Menu_MA->setObjectName(QStringLiteral("Menu_MA"));
    Menu_C = makeCaptionLabel(891, 0xE711, 19, QStringLiteral("Close"));
    Menu_C->setObjectName(QStringLiteral("Menu_C"));
    Menu_M->OnClick = [this](QObject*) { actions_.AppMinimise(); };
    Menu_MA->OnClick = [this](QObject*) { actions_.AppMaximize(); };
    Menu_C->OnClick = [this](QObject*) { actions_.AppClose(); };
    Menu_M->OnMouseEnter = [this](QObject*) { MenuToLight(Menu_M); };
    Menu_MA->OnMouseEnter = [this](QObject*) { MenuToLight(Menu_MA); };
    Menu_C->OnMouseEnter = [this](QObject*) { MenuToRed(Menu_C); };
    for (plat::Label* label : {Menu_M, Menu_MA, Menu_C})
        label->OnMouseLeave = [this, label](QObject*) { MenuToTitle(label); };
    // Readers and the keyboard reach the logo and the caption labels as buttons.
    kiv::ExposeAsButton(Menu_Logo, QStringLiteral("Tavrel menu"));
    kiv::ExposeAsButton(Menu_M, QStringLiteral("Minimize"));
    kiv::ExposeAsButton(Menu_MA, QStringLiteral("Maximize"));
    kiv::ExposeAsButton(Menu_C, QStringLiteral("Close"));

    CornerAbout = new QMenu(this);
    CornerAbout->setObjectName(QStringLiteral("CornerAbout"));
    MaximiseItem = CornerAbout->addAction(QStringLiteral("Maximise"), [this] { actions_.AppMaximize(); });
    CornerAbout->addAction(QStringLiteral("Minimise"), [this] { actions_.AppMinimise(); });
    CornerAbout->addSeparator();
    CornerAbout->addAction(QStringLiteral("About"), [this] { actions_.About1Click(); });
    CornerAbout->addAction(QStringLiteral("Riddle"), [this] { actions_.Riddle1Click(); });
    CornerAbout->addSeparator();
    CornerAbout->addAction(QStringLiteral("╳ Close"), [this] { actions_.AppClose(); });
    // The menu opens with the first click of a double click and takes the second: it watches
    // for that second click on the logo.
    CornerAbout->installEventFilter(this);

    Blender = new plat::Timer(this);
    Blender->SetEnabled(false);
    Blender->SetInterval(1);
    Blender->SetOnTimer([this] { BlenderTimer(); });
}

TTitleBar::~TTitleBar() = default;

plat::Label* TTitleBar::makeCaptionLabel(int left, char16_t glyph, int pixels, const QString& hint)
{
    auto* label = new plat::Label(this);
    label->SetAutoSize(false);
    label->SetFont(PixelFont(IconFace, pixels));
    label->SetCaption(Glyph(glyph));
    label->SetAlignment(plat::taCenter);
    label->SetLayout(plat::tlCenter);
    label->SetBounds(left, 0, 46, BarHeight);
    plat::SetAnchors(label, plat::akTop | plat::akRight);
    label->SetHint(hint);
    label->SetShowHint(true);
    return label;
}

void TTitleBar::hookMouse(plat::Label* label)
{
    label->OnMouseMove = [this](QObject*, plat::TShiftState shift, int, int) {
        MoveClick(shift.Contains(plat::ssLeft) ? Qt::LeftButton : Qt::NoButton);
    };
    label->OnMouseUp = [this](QObject*, plat::TMouseButton, plat::TShiftState, int, int) { drag_.End(); };
}

// A drag begins with the first move made while the left button is down, not with the press itself.
// A move without the button ends the drag as well, so one whose release never reached the fills
// does not carry on.
void TTitleBar::MoveClick(Qt::MouseButtons buttons)
{
    if (!(buttons & Qt::LeftButton)) {
        drag_.End();
        return;
    }
    if (!drag_.Follow(QCursor::pos()))
        drag_.Begin(&form_, QCursor::pos());
}

void TTitleBar::FormCanResize()
{
    update();
    const bool maximised = form_.isMaximized();
    Menu_MA->SetCaption(Glyph(maximised ? 0xE73F : 0xE8AF));
    Menu_MA->SetHint(maximised ? QStringLiteral("Restore") : QStringLiteral("Maximise"));
    kiv::ExposeAsButton(Menu_MA, maximised ? QStringLiteral("Restore") : QStringLiteral("Maximize"));
    const int top = maximised ? 5 : 0;
    for (plat::Label* label : {Menu_M, Menu_MA, Menu_C})
        label->SetTop(top);
    plat::TMargins margins = plat::Margins(Menu_Logo);
    // The margins are read, changed in Top alone and written back, so the other sides stay as the
    // constructor set them.
    margins.Top = maximised ? 12 : 5;
    plat::SetMargins(Menu_Logo, margins);
    // Copies the hint set above, so it has to come after SetHint for the menu item and the label
    // to name the same action.
    MaximiseItem->setText(Menu_MA->Hint());
}

// Titlebar_Menu is left out, because its width goes with the side menu and not with the window.
void TTitleBar::OnResize()
{
    Titlebar_Fill->SetWidth(form_.width());
    SetWidth(form_.width());
}

// Whatever the frame measures beyond the form is added on both axes. With no such surplus, a
// window at 100, 100 whose logo has top 5 and height 26 gives the point 100, 131.
QPoint TTitleBar::LogoMenuPoint() const
{
    const QRect frame = form_.frameGeometry();
    return {frame.left() + frame.width() - form_.width(),
            frame.top() + frame.height() + Menu_Logo->Top() + Menu_Logo->Height() - form_.height()};
}

// The clock starts before the menu opens, because eventFilter measures the second click against
// it.
void TTitleBar::Menu_LogoClick()
{
    logoClicked_.start();
    CornerAbout->popup(LogoMenuPoint());
}

bool TTitleBar::eventFilter(QObject* watched, QEvent* event)
{
    // A popup that takes the second press of a double click is given the double click instead
    // of that press: either one is the logo's second click.
    const bool secondClick = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    // isValid is asked before elapsed, whose result means nothing on a timer that was not started
    // or has been invalidated.
    if (watched == CornerAbout && secondClick && logoClicked_.isValid() &&
        logoClicked_.elapsed() <= QApplication::doubleClickInterval()) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const QPoint onLogo = Menu_Logo->mapFromGlobal(press->globalPosition().toPoint());
        if (press->button() == Qt::LeftButton && Menu_Logo->rect().contains(onLogo)) {
            // Clearing the clock keeps a third quick click from counting as another double click.
            logoClicked_.invalidate();
            CornerAbout->close();
            // After the menu has let go of the mouse; the close sequence may ask a question.
            QTimer::singleShot(0, this, [this] { Menu_Logo->OnDblClick(Menu_Logo); });
            return true;
        }
    }
    return plat::Panel::eventFilter(watched, event);
}

// The highlight is the side menu's colour, read at the moment of the call, so it follows the
// current theme.
void TTitleBar::MenuToLight(plat::Label* label)
{
    BlendLabelColor(label, label->Color(), Titlebar_Menu->Color());
}

void TTitleBar::MenuToRed(plat::Label* label)
{
    label->Font().SetColor(plat::clWhite);
    BlendLabelColor(label, label->Color(), FadeRed);
}

void TTitleBar::MenuToTitle(plat::Label* label)
{
    // newcolor still holds the target of the last fade here, and FadeRed means that MenuToRed had
    // turned the text white. BlendLabelColor overwrites newcolor, so the test has to come first.
    if (newcolor == FadeRed)
        label->Font().SetColor(titleColor_);
    BlendLabelColor(label, label->Color(), Titlebar_Fill->Color());
}

void TTitleBar::BlendLabelColor(plat::Label* labelcomp, plat::TColor fromcolor, plat::TColor tocolor)
{
    // Only one fade runs at a time. A label that is still fading jumps to its target colour before
    // toblend and newcolor are replaced; without that it would be left at a mixed colour.
    if (Blender->Enabled()) {
        Blender->SetEnabled(false);
        if (toblend)
            toblend->SetColor(newcolor);
    }
    toblend = labelcomp;
    blendprg = 0;
    orgcolor = fromcolor;
    newcolor = tocolor;
    Blender->SetEnabled(true);
}

void TTitleBar::BlenderTimer()
{
    // The progress goes 10, 20 and so on to 100, so a fade takes ten ticks from the 0 that
    // BlendLabelColor sets.
    blendprg += 10;
    if (toblend)
        toblend->SetColor(kiv::ColorBlend(newcolor, orgcolor, quint8(blendprg)));
    if (blendprg >= 100)
        Blender->SetEnabled(false);
}

void TTitleBar::UpdateTheme(const TThemeColors& theme, const TThemeExtras& extras)
{
    // ThemeControls changes only the font colour of labels, so their backgrounds are set here.
    Titlebar_Menu->SetColor(theme.buttoncolor);
    Titlebar_Fill->SetColor(theme.ctrlcolor);
    for (plat::Label* label : {Menu_M, Menu_MA, Menu_C})
        label->SetColor(theme.ctrlcolor);
    ThemeControls(this, theme, extras);
    // This is the font colour ThemeControls has just given the labels, so MenuToTitle puts back
    // the same one after the red.
    titleColor_ = theme.fontcolor;
    update();
}

}  // namespace tavrel
