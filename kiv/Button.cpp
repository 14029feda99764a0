/*
 * Draws and drives a push button. Mouse, keyboard and focus handlers turn input into a state;
 * SetState keeps both the state left and the one entered, and a timer moves the fade between their
 * colours. Paint works the whole face out again on each pass: colours are settled first, then one
 * Layout is filled by measure, placeIcon and placeContent in that order, and the drawing steps
 * read it. The press animation blocks the user-interface thread and changes either a shrink offset
 * or the real bounds. Callbacks may delete the button, so handlers with more to do check a
 * QPointer to it first.
 */
#include "kiv/Button.h"

#include "kiv/Accessible.h"
#include "kiv/ColorUtilities.h"
#include "kiv/Graphics.h"
#include "kiv/Rounding.h"
#include "kiv/VarHelpers.h"
#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "platform/Form.h"
#include "platform/Keyboard.h"
#include "platform/Style.h"
#include "platform/Timer.h"

#include <QPointer>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kiv {

namespace {

int roundInt(double value)
{
    return int(RoundHalfEven(value));
}

// The icon sizing divides in floating point; a zero divisor has no result and fails the
// icon step, which the paint catches.
double divide(double a, double b)
{
    if (b == 0)
        throw plat::EZeroDivide();
    return a / b;
}

}  // namespace

// Gives the text paintIcon draws as a glyph. cicNone and values outside the enumeration give an
// empty string, which paintIcon takes as nothing to draw.
QString ButtonIconText(CButtonIcon icon, const QString& segoeIcon)
{
    // Codes above 0xFFFF, such as 0x1F6AB, take two UTF-16 units, so a single QChar could not hold
    // them; fromUcs4 makes the pair.
    const auto text = [](std::initializer_list<char32_t> codes) {
        QString s;
        for (char32_t code : codes)
            s += QString::fromUcs4(&code, 1);
        return s;
    };
    switch (icon) {
    case cicSegoeFluent:
        return segoeIcon;
    case cicYes:
        return text({0x2714});
    case cicNo:
        return text({0x274C});
    case cicTrueYes:
        return text({0x2705, 0x20});
    case cicNoAllow:
        return text({0x1F6AB});
    case cicQuestion:
        return text({0x2754, 0x20});
    case cicWarning:
        return text({0x26A0});
    case cicStart:
        return text({0x27A4});
    case cicNext:
        return text({0x1405});
    case cicBack:
        return text({0x140A});
    case cicUp:
        return text({0x1403});
    case cicDown:
        return text({0x1401});
    case cicArrow:
        return text({0x279C});
    case cicEnter:
        return text({0x27A5});
    case cicRetry:
        return text({0x1F501});
    case cicDownload:
        return text({0x25BC, 0x20});
    case cicUpload:
        return text({0x25B2});
    case cicSearch:
        return text({0x1F50E});
    case cicSearchL:
        return text({0x1F50D});
    case cicNone:
    default:
        return {};
    }
}

// ---- Option groups -------------------------------------------------------------------------

void CButtonUnderLine::repaintOwner()
{
    // The cast gives null for an owner that is missing or is not a CButton; the option then
    // changes without a repaint.
    if (auto* button = dynamic_cast<CButton*>(FOwner))
        button->Repaint();
}

// The value is not range-checked. paintUnderline uses it as a pen width for the rounded style and
// as fiftieths of the button's height for the plain one.
void CButtonUnderLine::SetUnderLineThicknes(int value)
{
    FUnderThick = value;
    repaintOwner();
}

void CButtonUnderLine::SetEnable(bool value)
{
    FUnderLn = value;
    repaintOwner();
}

void CButtonUnderLine::SetUnderLineRound(bool value)
{
    FUnderLnRound = value;
    repaintOwner();
}

// ---- CButton: creation and properties -------------------------------------------------------

CButton::CButton(QWidget* parent)
    : plat::CustomControl(parent),
      FPreset(std::make_unique<CButtonPresets>(this)),
      FColors(std::make_unique<CButtonColors>(this, 0xD7821A, 0xC57517, 0x8E5611, 0x8E5611)),
      FPen(std::make_unique<CButtonPen>(this)),
      FTextColors(std::make_unique<CButtonColors>(this, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x000000)),
      FAnimations(std::make_unique<CButtonAnimations>()),
      FGradientSet(std::make_unique<CButtonGradientSet>(this)),
      FFontAutoSize(std::make_unique<CButtonFontAutoSize>(this)),
      FUnderLine(std::make_unique<CButtonUnderLine>(this)),
      FText(QStringLiteral("Click me")),
      FSubText(QStringLiteral("Hello World!")),
      FFont(QStringLiteral("Segoe UI Semibold"), 12, 0xD7821A),
      FSubTextFont(QStringLiteral("Segoe UI"), 10, 0xD7821A),
      FSegoeIcon(QChar(0xE734)),
      FadeAnim(std::make_unique<plat::Timer>())
{
    // The timer stays off until startFade needs it. Each tick is one step of progress, so FASpeed
    // decides how many ticks a fade takes.
    FadeAnim->SetEnabled(false);
    FadeAnim->SetInterval(1);
    FadeAnim->SetOnTimer([this] { FTimerAct(); });
    SetTabStop(true);
    InstallAccessibility();
    // The initialiser list sets FText without going through SetText, so the accessible caption has
    // to be set here as well.
    SetCaptionForAccessibility(FText);
    ApplyAccentColor();
    SetBounds(Left(), Top(), 110, 40);
}

CButton::~CButton()
{
    // The timer's callback uses this object and its animation options, so it is switched off
    // before the members are destroyed.
    FadeAnim->SetEnabled(false);
}

void CButton::SetText(const QString& value)
{
    FText = value;
    // The caption is stored before the change is announced, so a reader that asks for the name in
    // response gets the new one.
    SetCaptionForAccessibility(value);
    AnnounceNameChange(this);
    Repaint();
}

void CButton::SetFont(const plat::TFont& value)
{
    FFont = value;
    Repaint();
}

void CButton::SetShowCaption(bool value)
{
    // FText keeps its value while the caption is off; measure() then lays the button out as if the
    // text were empty.
    FEnableCaption = value;
    AnnounceNameChange(this);
    Repaint();
}

void CButton::SetSubText(const QString& value)
{
    FSubText = value;
    Repaint();
}

void CButton::SetSubTextEnabled(bool value)
{
    FEnableSubText = value;
    Repaint();
}

void CButton::SetSubTextFont(const plat::TFont& value)
{
    FSubTextFont = value;
    Repaint();
}

void CButton::SetAllignment(plat::TAlignment value)
{
    FAlign = value;
    Repaint();
}

// Counts for left- and right-aligned content; centred content ignores it.
void CButton::SetTextWallSpacing(int value)
{
    FTxtWSpace = value;
    Repaint();
}

void CButton::SetButtonIcon(CButtonIcon value)
{
    FCIcon = value;
    Repaint();
}

void CButton::SetBSegoeIcon(const QString& value)
{
    FSegoeIcon = value;
    Repaint();
}

void CButton::SetBSegoeMetro(bool value)
{
    FSegoeMetro = value;
    Repaint();
}

void CButton::SetBPicture(const plat::Picture& value)
{
    FBitmap.Assign(value);
    // Invalidate, unlike a plain Repaint, also takes up the global sync and the accent colour
    // again.
    Invalidate();
}

void CButton::SetBImageLayout(CPosition value)
{
    FImageLayout = value;
    Repaint();
}

void CButton::SetBmpTransparentColor(plat::TColor value)
{
    FMBTColor = value;
    Repaint();
}

void CButton::SetBmpCustomTrColor(bool value)
{
    FCustTColor = value;
    Repaint();
}

void CButton::SetUseAccentColor(CAccentColor value)
{
    FAccent = value;
    // Choosing acNone keeps the colours the last accent wrote, because ApplyAccentColor overwrites
    // FColors in place and holds no copy of the earlier ones.
    if (FAccent != acNone)
        ApplyAccentColor();
    Repaint();
}

void CButton::SetGradientOptions(const CButtonGradientSet& value)
{
    // Values are copied one by one into the existing group, which was created with this button as
    // its owner and stays in place.
    FGradientSet->SetEnter(value.Enter());
    FGradientSet->SetLeave(value.Leave());
    FGradientSet->SetDown(value.Down());
    FGradientSet->SetEnabled(value.Enabled());
    Repaint();
}

void CButton::SetFontAutoSize(const CButtonFontAutoSize& value)
{
    FFontAutoSize->SetEnabled(value.Enabled());
    FFontAutoSize->SetMax(value.Max());
    FFontAutoSize->SetMin(value.Min());
}

// With RoundTransparent on, every unit costs one more outline per paint, since paintRoundCorners
// draws each size from 0 up to this one.
void CButton::SetRoundAmount(int value)
{
    FRoundAmount = value;
    Repaint();
}

void CButton::SetRoundTransparent(bool value)
{
    FTransparent = value;
    Repaint();
}

void CButton::SetFlatButton(bool value)
{
    FFlatBT = value;
    Repaint();
}

void CButton::SetFlatComplete(bool value)
{
    FFlatComplete = value;
    // Turning this on also switches the underline off; turning it off again does not bring the
    // underline back.
    if (value)
        FUnderLine->SetEnable(false);
    Repaint();
}

void CButton::Invalidate()
{
    update();
    if (!FPreset->IgnoreGlobalSync())
        CheckForGlobalSync();
    Repaint();
    // Coming after the repaint call makes no difference to the picture, as Paint applies the
    // accent itself before it draws.
    ApplyAccentColor();
}

// Runs on every paint, so colours set by hand in FColors last only while the accent is acNone.
void CButton::ApplyAccentColor()
{
    if (FAccent == acNone)
        return;
    // The other three colours start from this shifted leave colour, not from the accent itself; a
    // change to the 15 moves all four.
    const plat::TColor leave = ChangeColorSat(GetAccentColor(FAccent), 15);
    FColors->SetLeave(leave);
    FColors->SetEnter(ChangeColorSat(leave, 40));
    FColors->SetDown(ChangeColorSat(leave, -40));
    FColors->SetBLine(ChangeColorSat(leave, -40));
}

plat::TColor CButton::ClrGray(plat::TColor clr)
{
    return kiv::ClrGray(clr);
}

plat::TColor CButton::Blend(plat::TColor Color1, plat::TColor Color2, quint8 A)
{
    return kiv::Blend(Color1, Color2, A);
}

// ---- States, input and animations ----------------------------------------------------------

void CButton::SetState(CButtonState value)
{
    // Progress goes back to 0 before the repaint below, so the first picture of the new state is
    // the start of its fade.
    startFade();
    // Entering the same state again makes both ends of the fade equal, so the colours stand still
    // while the timer runs.
    FPreviousState = FState;
    FState = value;
    // Announces just the steps into or out of mbsDown. Enter to leave, or down to down, gives
    // equal sides and no announcement.
    if ((FPreviousState == mbsDown) != (FState == mbsDown)) {
        QAccessible::State pressed;
        pressed.pressed = true;
        AnnounceStateChange(this, pressed);
    }
    Repaint();
}

void CButton::startFade()
{
    const QWidget* parent = parentWidget();
    // Visible as the flags say: a window while it is shown, a child unless hidden itself.
    const auto ownVisible = [](const QWidget* w) {
        return w->isWindow() || !w->parentWidget() ? w->isVisible() : w->isVisibleTo(w->parentWidget());
    };
    // Without a fade the progress stays where it is, so a finished fade shows the new
    // colours at once.
    if (!parent || !ownVisible(parent) || !ownVisible(this) || !plat::ApplicationActive()
        || !FAnimations->FadeAnimation())
        return;
    // A change in the middle of a fade starts over from the full colour of the state just left,
    // not from the blend on screen.
    FAnimations->TimeProg = 0;
    FadeAnim->SetEnabled(true);
}

// Called by the timer and, step by step, by the press animation. With FASpeed 10, ten calls raise
// the progress to 10 and the eleventh switches the timer off.
void CButton::FTimerAct()
{
    if (FAnimations->TimeProg < FAnimations->FASpeed()) {
        ++FAnimations->TimeProg;
        Repaint();
    } else {
        FadeAnim->SetEnabled(false);
    }
}

// The handler may delete the button. Nothing is touched here after it returns, and callers that go
// on must test their QPointer first.
void CButton::stateChanged()
{
    if (OnStateChange)
        OnStateChange(this, FState);
}

void CButton::MouseEnter()
{
    // The inherited handler can run user code that deletes the button. From then on `this` dangles
    // and just the local QPointer may be read.
    QPointer<CButton> self(this);
    plat::CustomControl::MouseEnter();
    if (!self)
        return;
    // The enter that a window's activation brings after a first press on it leaves the
    // button pressed: only a release or the pointer leaving ends mbsDown.
    if (FState == mbsDown)
        return;
    SetState(mbsEnter);
    stateChanged();
}

void CButton::MouseLeave()
{
    QPointer<CButton> self(this);
    plat::CustomControl::MouseLeave();
    if (!self)
        return;
    SetState(mbsLeave);
    stateChanged();
}

void CButton::MouseDown(plat::TMouseButton button, plat::TShiftState shift, int x, int y)
{
    QPointer<CButton> self(this);
    plat::CustomControl::MouseDown(button, shift, x, y);
    if (!self)
        return;
    // A press is proof the pointer is here, whatever enter events went before.
    setAttribute(Qt::WA_UnderMouse, true);
    // Taking the focus can run DoEnter, which sets mbsEnter; mbsDown is set afterwards so that the
    // press has the last word.
    SetFocusOrThrow();
    SetState(mbsDown);
    stateChanged();
    // Runs after OnStateChange because it blocks this thread for its whole length; the handler
    // would otherwise hear of the press late.
    if (self)
        animation(false);
}

void CButton::MouseUp(plat::TMouseButton button, plat::TShiftState shift, int x, int y)
{
    QPointer<CButton> self(this);
    plat::CustomControl::MouseUp(button, shift, x, y);
    // User code run by the inherited handler may have deleted the button or taken it out of its
    // parent; in both cases the release ends here.
    if (!self || !parentWidget())
        return;
    // The click may have opened a window that took the pointer away (a modal dialog): the
    // state follows where the pointer is now, not where it was pressed.
    // (Qt takes the under-mouse mark away when a modal window opens over this one.)
    SetState(underMouse() && QRect(0, 0, Width(), Height()).contains(x, y) ? mbsEnter : mbsLeave);
    stateChanged();
    if (!self)
        return;
    Repaint();
    // Undoes the steps of the press by running the same number of them the other way.
    animation(true);
}

// Keyboard focus gets the same look as the pointer being over the button, but unlike MouseEnter it
// does not call OnStateChange.
void CButton::DoEnter()
{
    QPointer<CButton> self(this);
    plat::CustomControl::DoEnter();
    // A press on a button of an inactive window focuses it only once the window is active;
    // that late focus must not take the pressed state back.
    if (self && FState != mbsDown)
        SetState(mbsEnter);
}

void CButton::DoExit()
{
    QPointer<CButton> self(this);
    plat::CustomControl::DoExit();
    if (!self)
        return;
    // Forgetting the held key here means that a Space released after the focus has moved away does
    // not click.
    spaceHeld_ = false;
    SetState(mbsLeave);
}

// Character 13 presses and releases in one go, without the press animation. OnStateChange hears of
// the press, not of the return to mbsEnter.
void CButton::KeyPress(QChar& key)
{
    QPointer<CButton> self(this);
    plat::CustomControl::KeyPress(key);
    if (!self || key != QChar(13))
        return;
    SetState(mbsDown);
    stateChanged();
    if (!self)
        return;
    // The state is put back before Click, because the click handler may delete the button or keep
    // control for a long time.
    SetState(mbsEnter);
    Click();
}

// Space presses as on every desktop: down while held, the click on its release.
void CButton::KeyDown(quint16& key, plat::TShiftState shift)
{
    QPointer<CButton> self(this);
    plat::CustomControl::KeyDown(key, shift);
    if (!self || key != plat::VK_SPACE || !shift.Empty())
        return;
    // Remembers that the press began on this button, so KeyUp ignores a Space that was pressed
    // elsewhere and released here.
    spaceHeld_ = true;
    SetState(mbsDown);
    stateChanged();
}

void CButton::KeyUp(quint16& key, plat::TShiftState shift)
{
    QPointer<CButton> self(this);
    plat::CustomControl::KeyUp(key, shift);
    // Modifiers are not looked at here: a Shift pressed while Space is held does not keep the
    // button down.
    if (!self || key != plat::VK_SPACE || !spaceHeld_)
        return;
    spaceHeld_ = false;
    SetState(mbsEnter);
    stateChanged();
    if (self)
        Click();
}

// Lets a default button answer character 13 and a cancel button character 27 without having the
// focus. Keys it does not use go to the inherited handler.
bool CButton::DialogKey(int charCode, plat::TShiftState shift)
{
    const bool mine = (charCode == 13 && FDefault) || (charCode == 27 && FCancel);
    const bool plain = !shift.Contains(plat::ssShift) && !shift.Contains(plat::ssCtrl) && !shift.Contains(plat::ssAlt);
    if (mine && plain && CanFocus()) {
        Click();
        // Returns without reading any member, since Click may have deleted the button.
        return true;
    }
    return plat::CustomControl::DialogKey(charCode, shift);
}

// The inherited call runs the click handler first, so a value the handler gives FModalResult is
// the one passed to the form. If the handler deletes the button, the form's result is left alone.
void CButton::Click()
{
    QPointer<CButton> self(this);
    plat::CustomControl::Click();
    if (!self)
        return;
    if (plat::Form* form = plat::GetParentForm(this))
        form->SetModalResult(FModalResult);
}

// The press animation runs its steps on the user-interface thread, waiting PADelay between
// them, and shows every step on screen at once, so press and release take their designed
// time and leave the same geometry as they start from.
void CButton::animation(bool undo)
{
    if (!FAnimations->PressAnimation())
        return;
    // Steps and delay are read once, so a change of the options during the animation does not
    // alter the run in progress.
    const int steps = FAnimations->PAShrinkAmount();
    const int delay = FAnimations->PADelay();
    QPointer<CButton> self(this);
    // This engine leaves the real bounds alone. It adds up ShX and ShY, which paintShrunk turns
    // into a smaller picture of the face.
    if (FAnimations->PAAnimateEngine() == cbneAtDraw) {
        for (int i = 0; i < steps && self; ++i) {
            if (delay > 0)
                QThread::msleep(ulong(delay));
            // At 110 x 40 a step is 2 by 1 pixels (2.2 and 0.8 rounded). The minimum of 1 keeps
            // small buttons moving. Width() does not change in this mode, so the release subtracts
            // what the press added.
            const int x = std::max(1, roundInt(Width() / 50.0));
            const int y = std::max(1, roundInt(Height() / 50.0));
            ShX += undo ? -x : x;
            ShY += undo ? -y : y;
            // The timer cannot fire while this loop holds the thread, so the fade is advanced by
            // hand.
            FTimerAct();
            paintStep();
        }
        return;
    }
    if (!undo) {
        // This engine changes the real bounds and the font. The step is worked out at the press
        // and kept in members, because at the release the button is smaller and would give another
        // step. At 110 x 40 with font size 12 it is 2, 1 and 1: 2.75 and 1 truncated, and 0 raised
        // to 1.
        w = int(std::trunc(Width() / 40.0));
        h = int(std::trunc(Height() / 40.0));
        fs = int(std::trunc(FFont.Size() / 40.0));
        w = w == 0 ? 1 : w;
        h = h == 0 ? 1 : h;
        fs = fs == 0 ? 1 : fs;
    } else {
        // Growing back: a second release (two mouse buttons held) must not shrink again.
        w = -std::abs(w);
        h = -std::abs(h);
        fs = -std::abs(fs);
    }
    for (int i = 0; i < steps && self; ++i) {
        if (delay > 0)
            QThread::msleep(ulong(delay));
        FFont.SetSize(FFont.Size() - fs);
        // The position moves by half of what the size loses, which keeps the button centred: w = 2
        // moves the left edge by 1 and takes 2 off the width. On release w is negative and the
        // same line grows it back.
        SetBounds(Left() + roundInt(w / 2.0), Top() + roundInt(h / 2.0), Width() - w, Height() - h);
        paintStep();
    }
}

void CButton::paintStep()
{
    Repaint();
    if (isVisible())
        repaint();  // the user-interface thread is busy: put the step on screen now
}

// ---- Colours of the fade -------------------------------------------------------------------

plat::TColor CButton::stateColor(CButtonState state, bool isflat, bool gradientcolor) const
{
    // The gradient is asked for first and wins over the flat look. In each group a state other
    // than mbsEnter and mbsDown takes the resting colour.
    if (gradientcolor) {
        switch (state) {
        case mbsEnter:
            return FGradientSet->Enter();
        case mbsDown:
            return FGradientSet->Down();
        default:
            return FGradientSet->Leave();
        }
    }
    if (isflat) {
        // Flat shades derive from the background colour held by FPen. FFlatComplete uses a shift
        // of 0 for every state, so the face no longer changes with them.
        int shift = state == mbsEnter ? -5 : state == mbsDown ? -15 : -3;
        if (FFlatComplete)
            shift = 0;
        return ChangeColorSat(FPen->Color(), shift);
    }
    switch (state) {
    case mbsEnter:
        return FColors->Enter();
    case mbsDown:
        return FColors->Down();
    default:
        return FColors->Leave();
    }
}

// Needs FASpeed of at least 1, which both callers check. With 10 steps each is worth 10, so
// progress 4 gives 40. The result fits a quint8 as long as the progress is not above FASpeed.
int CButton::fadePercent(int progress) const
{
    return quint8((100 / FAnimations->FASpeed()) * progress);
}

// Gives the face colour at one point of the fade from one state to another. With fading off, the
// colour of `towhich` comes back whatever the progress.
plat::TColor CButton::FadeBrushColor(CButtonState from, CButtonState towhich, int progress, bool isflat,
                                     bool gradientcolor) const
{
    const plat::TColor target = stateColor(towhich, isflat, gradientcolor);
    // Fewer than one fade step means no fade at all (the percentage would divide by zero).
    if (!FAnimations->FadeAnimation() || FAnimations->FASpeed() < 1)
        return target;
    return Blend(target, stateColor(from, isflat, gradientcolor), quint8(fadePercent(progress)));
}

// The caption's counterpart of FadeBrushColor, fed with the same progress so that text and face
// change together.
plat::TColor CButton::FadeFontColor(CButtonState from, CButtonState towhich, int progress) const
{
    const auto colorOf = [this](CButtonState state) {
        return state == mbsEnter ? FTextColors->Enter() : state == mbsDown ? FTextColors->Down() : FTextColors->Leave();
    };
    if (!FAnimations->FadeAnimation() || FAnimations->FASpeed() < 1)
        return colorOf(towhich);
    return Blend(colorOf(towhich), colorOf(from), quint8(fadePercent(progress)));
}

// ---- Paint -----------------------------------------------------------------------------------

struct CButton::Layout {
    // Caption to draw: empty when captions are off, and given a leading sign by Paint when an icon
    // step fails.
    QString TText;
    int SC = 5;  // spacing between icon and caption
    // Caption size, left at 0 x 0 for an empty text.
    int TW = 0, TH = 0;
    // Size of the second text; 0 when it is off or empty, so the centring sums can include it
    // unconditionally.
    int SW = 0, SH = 0;
    // The box the icon has to fit, 0 x 0 when there is neither glyph nor picture.
    int IW = 0, IH = 0;
    int TLeft = 0, TTop = 0;
    // Corner of the icon box from placeContent; paintIcon then moves it to centre a glyph inside
    // the box.
    int ILeft = 0, ITop = 0;
    int SLeft = 0, STop = 0;
    QString IconText;
};

void CButton::Paint()
{
    if (!parentWidget())
        return;
    if (!FPreset->IgnoreGlobalSync())
        CheckForGlobalSync();
    // This call writes FColors and syncBackgroundColor writes FPen, so both must run before the
    // drawing steps read those colours.
    ApplyAccentColor();
    ApplyPreset(FPreset.get());
    syncBackgroundColor();

    // Everything is drawn at full size on this bitmap; paintShrunk then scales it onto the
    // control, so the layout needs to know nothing of the press animation.
    plat::Bitmap face(Width(), Height(), GetCanvas());
    plat::Canvas& canvas = face.GetCanvas();
    paintBackground(canvas);
    paintFace(canvas);
    // Has to stand between paintFace, which puts FFont on the canvas, and measure, whose sizes
    // depend on the final font.
    applyFontAutoSize(canvas);
    Layout layout = measure(canvas);
    try {
        placeIcon(layout);
        placeContent(layout);
        paintIcon(canvas, layout);
    } catch (const plat::Exception&) {
        // The caption is still drawn, marked with U+1F6AB. When placeIcon is what failed,
        // placeContent has not run and the text starts at 0, 0.
        layout.TText = QString::fromUcs4(U"\U0001F6AB") + layout.TText;
    }
    paintCaption(canvas, layout);
    paintUnderline(canvas);
    // Comes after fill, text and underline, because its outlines must cover whatever those put
    // into the corners.
    paintRoundCorners(canvas);
    paintShrunk(face);
}

void CButton::syncBackgroundColor()
{
    // Following the form takes precedence over following the parent. With neither, the colour set
    // on FPen stays as it is.
    if (FPen->FormSyncedColor()) {
        // No visual style is ever in force here, so the face is the parent form's colour.
        FPen->SetColor(plat::ParentFormColor(this));
    } else if (ParentColor()) {
        FPen->SetColor(plat::StyleSystemColor(Color()));
    }
}

void CButton::paintBackground(plat::Canvas& canvas) const
{
    // Fills the whole area; paintFace leaves a margin of the pen's width, where this colour stays
    // visible as the border. It switches with the state at once, without a fade.
    plat::TColor background = FPen->Color();
    if (FPen->EnableAlternativeColors()) {
        if (FState == mbsDown)
            background = FPen->AltPressColor();
        else if (FState == mbsEnter)
            background = FPen->AltHoverColor();
    }
    canvas.Brush().SetColor(background);
    canvas.FillRect(plat::TRect(0, 0, Width(), Height()));
}

void CButton::paintFace(plat::Canvas& canvas)
{
    const int progress = FAnimations->TimeProg;
    canvas.Font() = FFont;
    canvas.Brush().SetColor(FadeBrushColor(FPreviousState, FState, progress, false, false));
    canvas.Font().SetColor(FadeFontColor(FPreviousState, FState, progress));
    if (FFlatBT) {
        // In the flat look the fading face colour becomes the text colour. The font must take it
        // before the next line replaces the brush.
        canvas.Font().SetColor(canvas.Brush().Color());
        canvas.Brush().SetColor(FadeBrushColor(FPreviousState, FState, progress, true, false));
    }
    const int pen = FPen->Width();
    // With a pen of 2 on 110 x 40 the face runs from 2, 2 to 108, 38.
    const plat::TRect faceRect(pen, pen, Width() - pen, Height() - pen);
    // A disabled flat button changes its text colour, a filled one greys its face. This precedes
    // the gradient, whose first colour is therefore the greyed one.
    if (!Enabled()) {
        if (FFlatBT)
            canvas.Font().SetColor(FTextColors->BLine());
        else
            canvas.Brush().SetColor(ClrGray(canvas.Brush().Color()));
    }
    if (FGradientSet->Enabled())
        GradHorizontal(canvas, faceRect, canvas.Brush().Color(), FadeBrushColor(FPreviousState, FState, progress, false, true));
    else
        canvas.FillRect(faceRect);
}

void CButton::applyFontAutoSize(plat::Canvas& canvas)
{
    if (!FFontAutoSize->Enabled())
        return;
    const int textWidth = canvas.TextWidth(FText);
    // An empty caption has no width to scale by: the font keeps its size.
    if (textWidth == 0)
        return;
    // The size follows the width alone: at 110 pixels, a caption 55 wide gives 109 / 55 * 7 =
    // 13.87, cut to 13. The height plays no part.
    int size = int(std::trunc(double(Width() - 1) / textWidth * 7));
    // A limit of -1 means no limit. The minimum is applied last, so it wins when it is set above
    // the maximum.
    if (FFontAutoSize->Max() != -1 && size > FFontAutoSize->Max())
        size = FFontAutoSize->Max();
    if (FFontAutoSize->Min() != -1 && size < FFontAutoSize->Min())
        size = FFontAutoSize->Min();
    canvas.Font().SetSize(size);
}

CButton::Layout CButton::measure(plat::Canvas& canvas)
{
    Layout layout;
    if (FEnableCaption) {
        layout.TText = FText;
    } else {
        // Without a caption there is nothing to keep the icon apart from, so the gap goes too.
        layout.SC = 0;
    }
    // An empty text measures 0 x 0, so an icon without caption sizes itself from the height.
    if (!layout.TText.isEmpty()) {
        const QSize extent = canvas.TextExtent(layout.TText);
        layout.TW = extent.width();
        layout.TH = extent.height();
    }
    // The icon starts out as tall as the caption; placeIcon adjusts it from there.
    layout.IH = layout.TH;
    if (FEnableSubText) {
        // The second text follows the caption's colour, so a colour set on FSubTextFont is
        // overwritten here.
        FSubTextFont.SetColor(canvas.Font().Color());
        if (!FSubText.isEmpty()) {
            const QSize extent = canvas.TextExtent(FSubText);  // with the caption font
            layout.SW = extent.width();
            layout.SH = extent.height();
        }
    }
    // With a clear brush the texts are drawn without a filled box behind them.
    canvas.Brush().SetStyle(plat::bsClear);
    if (!Enabled())
        canvas.Font().SetColor(ClrGray(canvas.Font().Color()));
    layout.IconText = ButtonIconText(FCIcon, FSegoeIcon);
    return layout;
}

void CButton::placeIcon(Layout& layout)
{
    const int W = Width(), H = Height();
    // No caption gave a height, so the icon takes most of the button's: 40 / 1.2 gives 33.
    if (layout.IH == 0)
        layout.IH = roundInt(H / 1.2);
    const plat::Graphic* picture = FBitmap.Graphic();
    if (picture) {
        const double pw = picture->Width(), ph = picture->Height();
        // Keeps the picture's proportions: 64 x 32 at height 16 gives 64 / (32 / 16) = 32. A
        // picture of height 0 makes the inner quotient 0, and the outer division then throws.
        layout.IW = roundInt(divide(pw, divide(ph, layout.IH)));
        // Too wide for the face: the width is fixed first and the height follows from it, again in
        // proportion.
        if (W - 2 * FPen->Width() < layout.IW) {
            layout.IW = roundInt(W / 1.2);
            layout.IH = roundInt(divide(ph, divide(pw, layout.IW)));
        }
    } else {
        layout.IW = 0;
    }
    // A glyph has no proportions of its own and gets a square box.
    if (layout.IW == 0)
        layout.IW = layout.IH;
    // A glyph above or below the caption has room to be larger and grows by half, from 20 to 30
    // for example. Pictures keep their size.
    if ((FImageLayout == cpTop || FImageLayout == cpBottom) && !picture && !layout.TText.isEmpty()) {
        layout.IW += layout.IW / 2;
        layout.IH += layout.IH / 2;
    }
    // Clearing box and gap lets the formulas in placeContent centre the caption as if no icon
    // existed.
    if (FCIcon == cicNone && !picture) {
        layout.IW = 0;
        layout.IH = 0;
        layout.SC = 0;
    }
}

void CButton::placeContent(Layout& l) const
{
    const int W = Width(), H = Height();
    const int pw = 1;  // the off-screen pen width
    const int txtW = FTxtWSpace;
    switch (FImageLayout) {
    case cpTop:
        // Caption and icon are centred as a block. With H = 80, TH = 20, IH = 30, SC = 5 and no
        // second text, the caption starts at 45 and the icon at 10, ending 5 above it.
        l.TTop = H / 2 - l.TH / 2 + l.IH / 2 - l.SH / 2;
        l.ITop = l.TTop - l.SC - l.IH;
        break;
    case cpBottom:
        l.TTop = H / 2 - l.TH / 2 - l.IH / 2 - l.SH / 2;
        // The second text lies between caption and icon here, so its height is added as well.
        l.ITop = l.TTop + l.SC + l.IH + l.SH;
        break;
    default:
        l.TTop = H / 2 - l.TH / 2 - l.SH / 2;
        l.ITop = l.TTop;
        break;
    }

    switch (FImageLayout) {
    case cpLeft:
        if (FAlign == plat::taLeftJustify) {
            l.ILeft = pw + txtW + l.SC;
            l.TLeft = pw + txtW + 2 * l.SC + l.IW;
        } else if (FAlign == plat::taRightJustify) {
            l.TLeft = W - pw - txtW - l.SC - l.TW;
            l.ILeft = l.TLeft - l.IW - l.SC;
        } else {
            // The caption moves right by half the icon's width to make room. With W = 110, TW =
            // 50, IW = 20 and SC = 5 it starts at 40 and the icon at 15.
            l.TLeft = W / 2 - l.TW / 2 + l.IW / 2;
            l.ILeft = l.TLeft - l.IW - l.SC;
        }
        break;
    case cpRight:
        if (FAlign == plat::taLeftJustify) {
            l.TLeft = pw + txtW + l.SC;
            l.ILeft = l.TLeft + l.TW + l.SC;
        } else if (FAlign == plat::taRightJustify) {
            l.TLeft = W - pw - txtW - 2 * l.SC - l.TW - l.IW;
            l.ILeft = W - pw - txtW - l.SC - l.IW;
        } else {
            l.TLeft = W / 2 - l.TW / 2 - l.IW / 2;
            l.ILeft = l.TLeft + l.TW + l.SC;
        }
        break;
    default:  // cpTop, cpBottom
        if (FAlign == plat::taLeftJustify) {
            l.TLeft = pw + txtW + l.SC;
            l.ILeft = l.TLeft;
        } else if (FAlign == plat::taRightJustify) {
            l.TLeft = W - pw - txtW - l.SC - l.TW;
            l.ILeft = W - pw - txtW - l.SC - l.IW;
        } else {
            l.TLeft = W / 2 - l.TW / 2;
            l.ILeft = W / 2 - l.IW / 2;
        }
        break;
    }

    l.STop = l.TTop + l.SH;
    if (FAlign == plat::taLeftJustify)
        l.SLeft = l.TLeft;
    else if (FAlign == plat::taRightJustify)
        l.SLeft = l.TLeft + l.TW - l.SW;
    else
        l.SLeft = W / 2 - l.SW / 2;

    // An icon on its own sits in the middle, whatever alignment and side the code above used.
    if (l.TText.isEmpty()) {
        l.ILeft = W / 2 - l.IW / 2;
        l.ITop = H / 2 - l.IH / 2;
    }
}

void CButton::paintIcon(plat::Canvas& canvas, Layout& l)
{
    // A picture takes precedence: when one is set, the chosen glyph is not drawn.
    if (plat::Graphic* picture = FBitmap.Graphic()) {
        picture->SetTransparent(true);
        DrawHighQuality(canvas, plat::TRect(l.ILeft, l.ITop, l.ILeft + l.IW, l.ITop + l.IH), picture,
                        Enabled() ? 255 : 100, false);
        return;
    }
    if (l.IconText.isEmpty())
        return;
    // paintCaption draws with whatever font is on the canvas, so the caption font is kept here and
    // put back at the end.
    const plat::TFont kept = canvas.Font();
    canvas.Font() = plat::TFont();
    if (FCIcon == cicSegoeFluent)
        canvas.Font().SetName(FSegoeMetro ? QStringLiteral("Segoe MDL2 Assets") : QStringLiteral("Segoe Fluent Icons"));
    else
        // The kit's own glyphs come from the colour emoji face where it has them, so a check
        // mark does not stand monochrome beside a colour cross; arrows it lacks fall back.
        canvas.Font().SetName(QString::fromLatin1(plat::Fonts::EmojiFamily));
    canvas.Font().SetColor(kept.Color());
    // Sized on the control's own canvas, in its font, as the kit always has.
    canvas.Font().SetSize(GetMaxFontSize(GetCanvas(), l.IconText, l.IW, l.IH));
    // Measured after the size is set, because the glyph may come out narrower than its box: 24 in
    // a box of 30 moves it right by 3.
    const int iconWidth = canvas.TextWidth(l.IconText);
    if (!l.TText.isEmpty())
        l.ILeft += (l.IW - iconWidth) / 2;
    else
        l.ILeft = Width() / 2 - iconWidth / 2;
    l.ITop += (l.IH - canvas.TextHeight(l.IconText)) / 2;
    canvas.TextOut(l.ILeft, l.ITop, l.IconText);
    canvas.Font() = kept;
}

// Relies on the canvas font left by the earlier steps, auto-sized and greyed where that applies.
// The second text changes the font, so it has to come after the caption.
void CButton::paintCaption(plat::Canvas& canvas, const Layout& l)
{
    canvas.TextOut(l.TLeft, l.TTop, l.TText);
    if (FEnableSubText) {
        canvas.Font() = FSubTextFont;
        canvas.TextOut(l.SLeft, l.STop, FSubText);
    }
}

void CButton::paintUnderline(plat::Canvas& canvas) const
{
    if (!FUnderLine->Enable())
        return;
    const int W = Width(), H = Height(), pen = FPen->Width();
    const int t = FUnderLine->UnderLineThicknes();
    canvas.Brush().SetColor(FColors->BLine());
    if (FUnderLine->UnderLineRound()) {
        canvas.Pen().SetColor(Enabled() ? FColors->BLine() : ClrGray(FColors->BLine()));
        canvas.Pen().SetWidth(t);
        canvas.Brush().SetStyle(plat::bsClear);
        canvas.Pen().SetStyle(plat::psSolid);
        // The canvas centres the wide pen on the outline: only the bottom edge and the lower
        // corners fall inside the picture, a bar with curved ends.
        canvas.RoundRect(-t / 2, -t, W + t / 2, H - pen, FRoundAmount, 3 * FRoundAmount);
    } else {
        // The thickness scales with the height: H = 100 and t = 4 put the top edge at 92. The bar
        // ends at the border, so the pen's width comes off its bottom.
        canvas.FillRect(plat::TRect(pen, H - int(std::trunc(H / 50.0 * t)), W - pen, H - pen));
    }
}

void CButton::paintRoundCorners(plat::Canvas& canvas) const
{
    if (!FTransparent)
        return;
    // Must pick the same colour as paintBackground, or the rounded corners would stand out from
    // the border around them.
    plat::TColor color = FPen->Color();
    if (FPen->EnableAlternativeColors()) {
        if (FState == mbsEnter)
            color = FPen->AltHoverColor();
        else if (FState == mbsDown)
            color = FPen->AltPressColor();
    }
    canvas.Brush().SetStyle(plat::bsClear);
    canvas.Pen().SetColor(color);
    canvas.Pen().SetWidth(1);
    // Outlines of every corner size up to RoundAmount cover everything outside the corner.
    for (int i = 0; i <= FRoundAmount; ++i)
        canvas.RoundRect(0, 0, Width(), Height(), i, i);
}

void CButton::paintShrunk(const plat::Bitmap& face)
{
    const int W = Width(), H = Height();
    // Half of the offset comes off each side: ShX = 10 on a width of 110 leaves 5 to 105. With
    // both offsets at 0 the face fills the control.
    const plat::TRect shrunk(ShX / 2, ShY / 2, W - roundInt(ShX / 2.0), H - roundInt(ShY / 2.0));
    plat::Bitmap screen(W, H, GetCanvas());
    // The strip freed around a shrunken face shows the control's own colour.
    screen.GetCanvas().Brush().SetColor(plat::StyleSystemColor(Color()));
    screen.GetCanvas().FillRect(plat::TRect(0, 0, W, H));
    DrawHighQuality(screen.GetCanvas(), shrunk, face, 255, false);
    // The finished picture reaches the control in one draw, so no half-painted stage is seen.
    GetCanvas().Draw(0, 0, screen);
}

}  // namespace kiv
