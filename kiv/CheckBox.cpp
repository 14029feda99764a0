/*
 * Implements a check box that draws itself, from the geometry of its mark to input, animation and
 * accessibility notices. Clicks, Enter and Space go through Click to IncCheck, which moves FState,
 * mirrors it in FChecked, raises OnChange and calls InitTimer. The timer takes FProg from 0 to
 * 100, and a paint reads that one value for both the growth of the mark and the fade of the box
 * colours. Paint first re-imposes accent and preset, then draws into a bitmap in a fixed order and
 * copies the result to the control.
 */
#include "kiv/CheckBox.h"

#include "kiv/Accessible.h"
#include "kiv/ColorUtilities.h"
#include "kiv/Graphics.h"
#include "kiv/Rounding.h"
#include "platform/Bitmap.h"
#include "platform/Keyboard.h"
#include "platform/Style.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace kiv {

using plat::TColor;
using plat::TPoint;
using plat::TRect;

namespace {

// Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4; rounding halves up instead would
// move some edges by a pixel.
int roundi(double value)
{
    return int(RoundHalfEven(value));
}

// Cuts toward zero for either sign, so a stroke running up or left is shortened the same way as
// one running down or right.
int trunci(double value)
{
    return int(std::trunc(value));
}

// The rectangle merely carries two end points here. Bottom may lie above Top, as in the rising
// stroke of the tick, so it must not be normalised.
CheckMarkShape line(TPoint from, TPoint to)
{
    return {CheckMarkShape::Line, TRect(from, to), 0};
}

CheckMarkShape shape(CheckMarkShape::Kind kind, int left, int top, int right, int bottom, int corner = 0)
{
    return {kind, TRect(left, top, right, bottom), corner};
}

// A stroke from `from` toward `to` that has covered the fraction `f` of its way.
CheckMarkShape partialLine(TPoint from, TPoint to, double f)
{
    // At f = 1 the end falls exactly on `to`, so a finished stroke meets the one that follows it.
    return line(from, {from.X + trunci(f * (to.X - from.X)), from.Y + trunci(f * (to.Y - from.Y))});
}

// The tick: the short stroke down during the first half of the animation, the long one up
// during the second.
void tick(CheckMark& mark, int L, int T, int R, int B, int p)
{
    // For the area (4, 10, 18, 24), w and h are 14 and the corners of the tick are P0 (5, 17), P1
    // (8, 20) and P2 (16, 12). At p = 25 the short stroke has reached (6, 18); at p = 75 the long
    // one has reached (12, 16).
    const int w = R - L, h = B - T;
    const TPoint P0(L + w / 8, T + h / 2);
    const TPoint P1(R - trunci(2.9 * w / 4), B - trunci(h / 3.0));
    const TPoint P2(R - w / 6, T + h / 6);
    if (p <= 50) {
        mark.Shapes.append(partialLine(P0, P1, p / 50.0));
        return;
    }
    mark.Shapes.append(line(P0, P1));
    mark.Shapes.append(partialLine(P1, P2, (p - 50) / 50.0));
}

// The cross of an unchecked detailed box.
void cross(CheckMark& mark, int L, int T, int R, int B, int p)
{
    // Up to p = 50 the stroke from A runs down to the right; after that it stands whole while the
    // second climbs from C at the lower left, which is why sy is subtracted there.
    const int w = R - L, h = B - T;
    const TPoint A(L + w / 6, T + h / 6);
    const TPoint B1(R - w / 6, B - h / 4);
    const TPoint C(L + w / 6, B - h / 4);
    const int sx = roundi(R - w / 6.0) - (L + w / 6);
    const int sy = (B - h / 4) - (T + h / 6);
    if (p <= 50) {
        const double f = p / 50.0;
        mark.Shapes.append(line(A, {A.X + trunci(f * sx), A.Y + trunci(f * sy)}));
        return;
    }
    const double f = (p - 50) / 50.0;
    mark.Shapes.append(line(A, B1));
    mark.Shapes.append(line(C, {C.X + trunci(f * sx), C.Y - trunci(f * sy)}));
}

}  // namespace

// The result is about an eighth of the box's side: 16 by 16 gives 2 and 24 by 24 gives 3. Smaller
// boxes are held at 2.
int CheckMarkPenWidth(int horizontal, int vertical)
{
    return std::max(2, (horizontal + vertical) / 16);
}

// Depends on its arguments alone, so paintMark can ask for a new mark at every frame. Shapes stays
// empty where state and style call for no mark, as for an unchecked box in any style but
// cdmDetalied.
CheckMark CheckMarkFor(plat::TCheckBoxState state, CCheckBoxDrawMode style, const TRect& area, int p, int pw)
{
    const int L = area.Left, T = area.Top, R = area.Right, B = area.Bottom;
    const int w = R - L, h = B - T;
    // The growing circle and square shrink by k from full size; the bars grow with s and s2.
    const int s = w - w / 4 - w / 3;
    const int s2 = w - w / 8 - w / 6;
    // With w = 14, s is 7 and k goes from 3 at p = 0 through 1 at p = 25 to 0 from p = 50 on. The
    // circle and the square are therefore full-sized halfway through the animation.
    const int k = trunci(s * (1 - std::min(p + 50, 100) / 100.0));

    CheckMark mark;
    switch (state) {
    case plat::cbChecked:
        // Here the checked fill of the box is the only sign of the state.
        if (style == cdmMinimal)
            break;
        if (style == cdmShape) {
            mark.Filled = true;
            mark.Shapes.append(shape(CheckMarkShape::Ellipse, roundi(L + w / 4.0) + k, roundi(T + h / 4.0) + k,
                                     R - w / 4 - k, B - h / 4 - k));
            break;
        }
        tick(mark, L, T, R, B, p);
        break;
    case plat::cbGrayed: {
        mark.Filled = style != cdmMinimal;
        // With L = 4 and w = 14, s2 is 11 and the right edge moves from 6 at p = 0 to 12 at p = 50
        // and 17 at p = 100. The bars start at x = 6, so they grow from zero width.
        const int barRight = L + roundi(w / 8.0) + roundi(p / 100.0 * s2);
        switch (style) {
        case cdmFluent:
            mark.Shapes.append(shape(CheckMarkShape::Rect, roundi(L + w / 4.0) + k, roundi(T + h / 4.0) + k,
                                     R - w / 4 - k, B - h / 4 - k));
            break;
        case cdmSharp:
            mark.Shapes.append(shape(CheckMarkShape::Rect, L + w / 6, T + roundi(h / 1.9), barRight, B - roundi(h / 2.2)));
            break;
        case cdmMinimal:
            // The line has no partial stage; it appears whole at the halfway point.
            if (p >= 50)
                mark.Shapes.append(line({L + w / 4, T + h / 2}, {R - w / 3, B - h / 2}));
            break;
        case cdmShape:
            // Only the right edge moves. At p = 100 it is L + w / 3 + s, which by the definition
            // of s equals R - w / 4, the same inset as on the left.
            mark.Shapes.append(shape(CheckMarkShape::Rect, roundi(L + w / 4.0), roundi(T + h / 4.0),
                                     L + w / 3 + trunci(p / 100.0 * s), B - h / 4));
            break;
        case cdmDetalied: {
            // This style stacks two bars that grow together, with corners half as large as the pen
            // width.
            const int corner = roundi(pw / 2.0);
            const int left = L + roundi(w / 6.0);
            mark.Shapes.append(shape(CheckMarkShape::RoundRect, left, T + roundi(h / 2.5) - roundi(pw / 3.0), barRight,
                                     B - roundi(h / 1.3) + roundi(pw / 2.0), corner));
            mark.Shapes.append(shape(CheckMarkShape::RoundRect, left, T + roundi(h / 1.3) - roundi(pw / 3.0), barRight,
                                     B - roundi(h / 2.4) + roundi(pw / 2.0), corner));
            break;
        }
        case cdmWin32:
            mark.Shapes.append(shape(CheckMarkShape::RoundRect, L + w / 6, T + roundi(h / 1.9), barRight,
                                     B - roundi(h / 2.2), pw));
            break;
        }
        break;
    }
    case plat::cbUnchecked:
        if (style == cdmDetalied) {
            // An unchecked box lacks the checked fill that the indicator colour is meant to stand
            // on, so the cross takes the border's colour.
            mark.BorderColor = true;
            cross(mark, L, T, R, B, p);
        }
        break;
    }
    return mark;
}

// ---- Option groups -----------------------------------------------------------------------

void CCheckBoxOptions::Assign(const CCheckBoxOptions& other)
{
    FRoundness = other.FRoundness;
    FWidth = other.FWidth;
    FDrawMode = other.FDrawMode;
}

void CCheckBoxAnimation::Assign(const CCheckBoxAnimation& other)
{
    FEnable = other.FEnable;
    FInverval = other.FInverval;
    FStep = other.FStep;
}

void CCheckBoxColor::Assign(const CCheckBoxColor& other)
{
    // The inherited pointer-state colours are left to AssignStates; the fields this class adds are
    // copied here, and a new field needs its own line.
    AssignStates(other);
    FChecked = other.FChecked;
    FIndicator = other.FIndicator;
    FAutoFont = other.FAutoFont;
    FTrCenter = other.FTrCenter;
}

void CCheckBoxSize::Assign(const CCheckBoxSize& other)
{
    Fx = other.Fx;
    Fy = other.Fy;
    FProportional = other.FProportional;
}

void CCheckBoxSize::SetEnableProportional(bool value)
{
    FProportional = value;
    // Switching the flag off leaves both sizes as they are, so an earlier evening-out is not
    // undone.
    if (value)
        MakeProportional();
}

void CCheckBoxSize::MakeProportional()
{
    // The larger size wins: 16 by 20 becomes 20 by 20.
    Fx = Fy = std::max(Fx, Fy);
}

void CCheckBoxPreset::Assign(const CCheckBoxPreset& other)
{
    FrColor = other.FrColor;
    FpKind = other.FpKind;
    FAutoPen = other.FAutoPen;
}

TColor CCheckBoxPreset::ChangeColorSat(TColor clr, int perc) const
{
    // The kiv:: prefix is essential: without it the name finds this member and the call recurses
    // forever.
    return kiv::ChangeColorSat(clr, perc);
}

void CCheckBoxBorderColor::Assign(const CCheckBoxBorderColor& other)
{
    AssignStates(other);
    FChecked = other.FChecked;
}

// ---- CCheckBox ---------------------------------------------------------------------------

struct CCheckBox::Layout {
    // Positions are in the control's own pixels and serve both the bitmap and the screen. The zero
    // defaults matter too: they are what copyToScreen receives if layoutBox throws.
    int cbleft = 0;
    int cbtop = 0;
    int cbtextleft = 0;
    int cbtexttop = 0;
    TRect box;
    int corner = 0;  // corner size for the copy to the screen
};

CCheckBox::CCheckBox(QWidget* parent)
    : plat::CustomControl(parent, true),
      FOptions(std::make_unique<CCheckBoxOptions>(this)),
      FPreset(std::make_unique<CCheckBoxPreset>(this)),
      FColor(std::make_unique<CCheckBoxColor>(this)),
      FBorderColor(std::make_unique<CCheckBoxBorderColor>(this)),
      FSize(std::make_unique<CCheckBoxSize>(this)),
      FAnimation(std::make_unique<CCheckBoxAnimation>(this)),
      FText(QStringLiteral("Checkbox")),
      FFont(QStringLiteral("Segoe UI"), 10, plat::clWindowText)
{
    SetTabStop(true);
    // Gives a fade a starting fill even if it begins before the first paint at rest has recorded
    // one.
    PrevBrush = plat::StyleSystemColor(Color());
    Anim = new plat::Timer(this);
    Anim->SetEnabled(false);
    Anim->SetInterval(1);
    Anim->SetOnTimer([this] { TimerExec(); });
    // Needs FColor and FBorderColor to exist already, since it writes the accent into both.
    applyAccentColors();
    InstallAccessibility();
    SetCaptionForAccessibility(FText);
    SetBounds(x(), y(), 125, 35);
}

CCheckBox::~CCheckBox()
{
    // The timer's callback captures this, so it is stopped before the members it uses are
    // destroyed.
    Anim->SetEnabled(false);
}

void CCheckBox::SetText(const QString& value)
{
    FText = value;
    // The stored caption is updated before the announcement, so a client that asks for the name in
    // response gets the new one.
    SetCaptionForAccessibility(value);
    AnnounceNameChange(this);
    Invalidate();
}

void CCheckBox::SetFont(const plat::TFont& value)
{
    // A copy: sharing the caller's font object would leave two owners of it.
    FFont = value;
    Invalidate();
}

void CCheckBox::SetAllignment(plat::TAlignment value)
{
    FAlign = value;
    Invalidate();
}

void CCheckBox::SetChecked(bool value)
{
    // Writes FState directly instead of going through IncCheck, which would raise OnChange. A
    // grayed box loses that state whichever value is passed.
    const plat::TCheckBoxState before = FState;
    FChecked = value;
    FState = value ? plat::cbChecked : plat::cbUnchecked;
    announceState(before);
    Repaint();
}

void CCheckBox::SetState(plat::TCheckBoxState value)
{
    // OnChange is raised even if `value` is the present state, and cbGrayed is accepted whether or
    // not AllowGrayed is on.
    IncCheck(true, value, false);
}

void CCheckBox::SetAccentColor(CAccentColor value)
{
    // Choosing acNone stops further overwriting but does not bring back the checked colours that
    // an earlier accent replaced.
    FAccent = value;
    applyAccentColors();
    Repaint();
}

void CCheckBox::SetTrueTransparency(bool value)
{
    FTrueTransparency = value;
    if (value)
        Invalidate();
}

void CCheckBox::SetOptions(const CCheckBoxOptions& value)
{
    // Values are copied into the existing group, so pointers obtained from Options() stay valid.
    // The other group setters work the same way.
    FOptions->Assign(value);
    Repaint();
}

void CCheckBox::SetBoxSize(const CCheckBoxSize& value)
{
    FSize->Assign(value);
    Repaint();
}

void CCheckBox::SetColors(const CCheckBoxColor& value)
{
    FColor->Assign(value);
    Repaint();
}

void CCheckBox::SetColorsBorder(const CCheckBoxBorderColor& value)
{
    FBorderColor->Assign(value);
    Repaint();
}

void CCheckBox::SetPresets(const CCheckBoxPreset& value)
{
    // Only stored here; Paint reads the kind and imposes its look the next time it runs.
    FPreset->Assign(value);
}

void CCheckBox::SetAnimation(const CCheckBoxAnimation& value)
{
    // Enable and Interval are read when an animation starts, while Step is read at every tick and
    // so also affects one already running.
    FAnimation->Assign(value);
}

void CCheckBox::applyAccentColors()
{
    // Runs at every paint, so checked colours set by a host last only while the accent is acNone.
    // The default accent is not acNone.
    if (FAccent == acNone)
        return;
    const TColor accent = GetAccentColor(FAccent);
    FColor->SetChecked(accent);
    FBorderColor->SetChecked(accent);
}

void CCheckBox::Invalidate()
{
    update();
    applyAccentColors();
    Repaint();
    // Evening out follows the paint, so unequal sizes stored through SetHorizontal or SetVertical
    // can still show once.
    if (FSize->EnableProportional())
        FSize->MakeProportional();
}

void CCheckBox::Click()
{
    // The state moves before the base class raises OnClick, so a handler already reads the new
    // one. The FState argument is ignored because `optionalset` is false.
    IncCheck(false, FState, true);
    plat::CustomControl::Click();
}

// With AllowGrayed the cycle is unchecked, grayed, checked, unchecked. Without it, a box that was
// set to grayed goes to unchecked, as a checked one does.
void CCheckBox::IncCheck(bool optionalset, plat::TCheckBoxState state, bool userinteract)
{
    const plat::TCheckBoxState before = FState;
    if (optionalset) {
        FState = state;
    } else if (FAllowGrayed) {
        switch (FState) {
        case plat::cbUnchecked:
            FState = plat::cbGrayed;
            break;
        case plat::cbGrayed:
            FState = plat::cbChecked;
            break;
        case plat::cbChecked:
            FState = plat::cbUnchecked;
            break;
        }
    } else {
        FState = FState == plat::cbUnchecked ? plat::cbChecked : plat::cbUnchecked;
    }
    // Keeps the rule that FChecked is true exactly when FState is cbChecked, and does so before
    // any listener runs.
    FChecked = FState == plat::cbChecked;
    announceState(before);
    // Raised even when the state is unchanged. A handler that calls SetState re-enters this method
    // and raises OnChange again; SetChecked does not.
    if (OnChange)
        OnChange(this, FState);
    if (userinteract)
        InitTimer();
    // Needed when InitTimer has not painted, either because animation is off or because the change
    // did not come from the user.
    Repaint();
}

void CCheckBox::InitTimer()
{
    if (!FAnimation->Enable()) {
        FProg = 100;
        return;
    }
    // A click during a running animation starts again from 0, and the fade still begins at the
    // colours last recorded at rest.
    FProg = 0;
    Repaint();
    Anim->SetInterval(FAnimation->Interval());
    Anim->SetEnabled(true);
}

void CCheckBox::TimerExec()
{
    // The default step of 4 takes 25 ticks. A step of 30 gives 30, 60, 90 and then 120, which is
    // cut to 100: chooseBoxColors tests for exactly 100 to recognise rest. Step must be positive
    // for the timer to stop.
    FProg += FAnimation->Step();
    if (FProg >= 100) {
        Anim->SetEnabled(false);
        FProg = 100;
    }
    Repaint();
}

void CCheckBox::ApplyPreset(CCheckBoxPresets Value)
{
    // The kind is remembered and Paint calls this again each time, so while a preset is set,
    // sizes, font, options and animation values changed by a host are overwritten at the next
    // paint.
    FPreset->SetKind(Value);
    if (Value == ccpNone)
        return;
    // With PenColorAuto off the preset still sets sizes, font and style but leaves these colours
    // alone.
    if (FPreset->PenColorAuto()) {
        FColor->SetChecked(FPreset->Color());
        FColor->SetCheckIndicator(0xFFFFFF);
        FColor->SetDown(0xE5E5E1);
        FColor->SetEnter(0xEEEEE9);
        FColor->SetLeave(0xF7F7F2);
        FBorderColor->SetChecked(FPreset->Color());
        FBorderColor->SetDown(0xBDBDB9);
        FBorderColor->SetEnter(0x898986);
        FBorderColor->SetLeave(0x898986);
    }

    struct Look {
        int boxSize;
        int fontSize;
        int roundness;
        int width;
        CCheckBoxDrawMode drawStyle;
    };
    static constexpr Look looks[] = {
        {16, 10, 5, 3, cdmFluent},  // ccpDefault
        {20, 12, 6, 3, cdmFluent},  // ccpFluent
        {20, 10, 0, 3, cdmSharp},   // ccpMetro
        {16, 8, 2, 1, cdmWin32},    // ccpWin32
    };
    // Rows follow the enum order from ccpDefault on, so ccpMetro, with value 3, picks row 2. A new
    // preset needs its row at the matching place.
    const Look& look = looks[Value - ccpDefault];
    FAnimation->SetStep(4);
    FAnimation->SetEnable(true);
    FAnimation->SetInterval(1);
    FSize->SetEnableProportional(true);
    FSize->SetHorizontal(look.boxSize);
    FSize->SetVertical(look.boxSize);
    FFont.SetName(QStringLiteral("Segoe UI"));
    FFont.SetSize(look.fontSize);
    FOptions->SetRoundness(look.roundness);
    FOptions->SetWidth(look.width);
    FOptions->SetDrawStyle(look.drawStyle);
    FColor->SetTransparentCenter(true);
    FColor->SetAutomaticFontColor(true);
}

// ---- Input -------------------------------------------------------------------------------

void CCheckBox::setPointerState(CCheckBoxState state)
{
    // FProg is not touched, so at rest a pointer change shows at once, without a fade.
    MState = state;
    Repaint();
}

void CCheckBox::MouseDown(plat::TMouseButton button, plat::TShiftState shift, int x, int y)
{
    plat::CustomControl::MouseDown(button, shift, x, y);
    SetFocusOrThrow();
    // Comes after the focus call because DoEnter sets csEnter; in the other order, gaining focus
    // would wipe out the pressed look.
    setPointerState(csDown);
}

void CCheckBox::MouseUp(plat::TMouseButton button, plat::TShiftState shift, int x, int y)
{
    plat::CustomControl::MouseUp(button, shift, x, y);
    // Only the look changes here; the toggle itself happens in Click.
    setPointerState(csEnter);
}

// The pointer notifications are not passed on: OnMouseEnter and OnMouseLeave never fire.
void CCheckBox::MouseEnter()
{
    setPointerState(csEnter);
}

void CCheckBox::MouseLeave()
{
    setPointerState(csLeave);
}

void CCheckBox::announceState(plat::TCheckBoxState before)
{
    // Must be called after FState has been set, since it compares the old state with the current
    // one.
    if (before == FState)
        return;
    // The flags say which aspects changed, not their new values. Unchecked to checked sets only
    // `checked`; unchecked to grayed sets `checkStateMixed` as well.
    QAccessible::State changed;
    changed.checked = true;
    changed.checkStateMixed = before == plat::cbGrayed || FState == plat::cbGrayed;
    AnnounceStateChange(this, changed);
}

// Enter and Space toggle as a click does, OnClick included: a program that follows the box
// through OnClick must see a keyboard toggle too.
void CCheckBox::KeyPress(QChar& key)
{
    // The base call may run host code that destroys this box, so the guard is tested before any
    // member is used again.
    QPointer<CCheckBox> self(this);
    plat::CustomControl::KeyPress(key);
    if (self && key == QChar(13))
        Click();
}

void CCheckBox::KeyUp(quint16& key, plat::TShiftState shift)
{
    QPointer<CCheckBox> self(this);
    plat::CustomControl::KeyUp(key, shift);
    // Space acts on release and only without modifier keys, so holding it down does not toggle
    // repeatedly.
    if (self && key == plat::VK_SPACE && shift.Empty())
        Click();
}

void CCheckBox::DoEnter()
{
    plat::CustomControl::DoEnter();
    // Keyboard focus borrows the hover look, so the focused box can be told apart without a
    // pointer.
    setPointerState(csEnter);
}

void CCheckBox::DoExit()
{
    plat::CustomControl::DoExit();
    setPointerState(csLeave);
}

// ---- Painting ----------------------------------------------------------------------------

void CCheckBox::Paint()
{
    plat::CustomControl::Paint();
    // The accent goes first and the preset second, so a preset with PenColorAuto on decides the
    // checked colours.
    applyAccentColors();
    ApplyPreset(FPreset->Kind());

    plat::Bitmap bitmap(width(), height(), GetCanvas());
    plat::Canvas& canvas = bitmap.GetCanvas();
    // Set after ApplyPreset, which may change FFont, and before layoutBox, which measures the
    // caption with this font.
    canvas.Font() = FFont;
    Layout layout;
    try {
        layout = layoutBox(canvas);
        paintBackground(canvas);
        chooseBoxColors(canvas);
        paintBox(canvas, layout);
        paintCaption(canvas, layout);
        paintMark(canvas, layout);
    } catch (...) {
        // Whatever was drawn still reaches the screen.
        copyToScreen(canvas, layout);
        throw;
    }
    copyToScreen(canvas, layout);
}

CCheckBox::Layout CCheckBox::layoutBox(plat::Canvas& canvas) const
{
    // With the default 125 by 35 bounds, box size 16, border width 3 and font size 10, a
    // left-aligned box is (3, 9, 19, 25) and its caption starts at x = 24.
    const int W = width(), H = height();
    const int horizontal = FSize->Horizontal(), vertical = FSize->Vertical();
    const int textGap = roundi(FFont.Size() / 2.0);
    Layout layout;
    layout.cbtop = H / 2 - roundi(vertical / 2.0);
    switch (FAlign) {
    case plat::taLeftJustify:
        layout.cbleft = FOptions->Width();
        layout.cbtextleft = textGap + horizontal + layout.cbleft;
        break;
    case plat::taRightJustify:
        layout.cbleft = W - horizontal - FOptions->Width();
        layout.cbtextleft = 0;
        break;
    case plat::taCenter:
        // Box and caption are centred as one block, without counting the gap. A 60 pixel caption
        // beside a 16 pixel box in a width of 125 puts the box at 62 - 38 = 24 and the text at 45.
        layout.cbleft = W / 2 - (canvas.TextWidth(FText) + horizontal) / 2;
        layout.cbtextleft = textGap + horizontal + layout.cbleft;
        break;
    }
    layout.cbtexttop = roundi(vertical / 2.5) + layout.cbtop - canvas.TextHeight(FText) / 2;
    layout.box = TRect(layout.cbleft, layout.cbtop, layout.cbleft + horizontal, layout.cbtop + vertical);
    const int roundness = FOptions->Roundness();
    // Rounded boxes are copied with a corner one larger than the drawn one, so 5 becomes 6, while
    // 0 stays 0 and keeps the box square.
    layout.corner = roundness > 0 ? roundness + 1 : roundness;
    return layout;
}

void CCheckBox::paintBackground(plat::Canvas& canvas) const
{
    canvas.Brush().SetColor(plat::StyleSystemColor(Color()));
    canvas.FillRect(canvas.ClipRect());
}

// The box's border and fill for the pointer and check state, faded from the colours it had
// at rest, grey when disabled.
void CCheckBox::chooseBoxColors(plat::Canvas& canvas)
{
    TColor pen = 0, brush = 0;
    switch (MState) {
    case csEnter:
        pen = FBorderColor->Enter();
        brush = FColor->Enter();
        break;
    case csLeave:
        pen = FBorderColor->Leave();
        brush = FColor->Leave();
        break;
    case csDown:
        pen = FBorderColor->Down();
        brush = FColor->Down();
        break;
    }
    // Comes before the check-state test, so only an unchecked box takes the control's own colour
    // as its fill.
    if (FColor->TransparentCenter())
        brush = plat::StyleSystemColor(Color());
    if (FState != plat::cbUnchecked) {
        pen = FBorderColor->Checked();
        brush = FColor->Checked();
        if (MState == csEnter) {
            pen = FPreset->ChangeColorSat(pen, -15);
            brush = FPreset->ChangeColorSat(brush, -15);
        }
    }
    // Colours are recorded only at rest. During an animation they stay fixed as the start of the
    // fade; at rest both arguments to Blend are equal.
    if (FProg == 100) {
        PrevPen = pen;
        PrevBrush = brush;
    }
    pen = Blend(pen, PrevPen, quint8(FProg));
    brush = Blend(brush, PrevBrush, quint8(FProg));
    // Greying comes after the recording, so PrevPen and PrevBrush keep the ungreyed colours and a
    // later fade does not start from grey.
    if (!isEnabled()) {
        pen = ClrGray(pen);
        brush = ClrGray(brush);
    }
    canvas.Pen().SetWidth(FOptions->Width());
    canvas.Pen().SetColor(pen);
    canvas.Brush().SetColor(brush);
}

void CCheckBox::paintBox(plat::Canvas& canvas, const Layout& layout) const
{
    // Uses the pen and brush left by chooseBoxColors, so it must run before paintCaption clears
    // the brush.
    const int roundness = FOptions->Roundness();
    canvas.RoundRect(layout.box, roundness, roundness);
}

void CCheckBox::paintCaption(plat::Canvas& canvas, const Layout& layout)
{
    // Changes the bitmap's copy of the font; FFont keeps the colour the host gave it.
    if (FColor->AutomaticFontColor())
        canvas.Font().SetColor(plat::StyleSystemColor(canvas.Font().Color()));
    canvas.Brush().SetStyle(plat::bsClear);
    canvas.TextOut(layout.cbtextleft, layout.cbtexttop, FText);
}

void CCheckBox::paintMark(plat::Canvas& canvas, const Layout& layout)
{
    // Insets the mark by half the border width, rounded down: a border of 3 turns the box (3, 9,
    // 19, 25) into the area (4, 10, 18, 24).
    const int bw = FOptions->Width() / 2;
    const TRect area(layout.box.Left + bw, layout.box.Top + bw, layout.box.Right - bw, layout.box.Bottom - bw);
    const int pw = CheckMarkPenWidth(FSize->Horizontal(), FSize->Vertical());
    const CheckMark mark = CheckMarkFor(FState, FOptions->DrawStyle(), area, FProg, pw);

    canvas.Brush().SetStyle(plat::bsClear);
    canvas.Pen().SetWidth(pw);
    canvas.Pen().SetColor(mark.BorderColor ? FBorderColor->Leave() : FColor->CheckIndicator());
    if (mark.Filled)
        canvas.Brush().SetColor(canvas.Pen().Color());
    for (const CheckMarkShape& part : mark.Shapes) {
        const TRect& b = part.Bounds;
        switch (part.Shape) {
        case CheckMarkShape::Line:
            canvas.MoveTo(b.Left, b.Top);
            canvas.LineTo(b.Right, b.Bottom);
            break;
        case CheckMarkShape::Rect:
            canvas.Rectangle(b);
            break;
        case CheckMarkShape::RoundRect:
            canvas.RoundRect(b, part.Corner, part.Corner);
            break;
        case CheckMarkShape::Ellipse:
            canvas.Ellipse(b);
            break;
        }
    }
}

void CCheckBox::copyToScreen(const plat::Canvas& canvas, const Layout& layout)
{
    plat::Canvas& screen = GetCanvas();
    if (!FTrueTransparency) {
        // The caption drawn by paintCaption reaches the screen through this full copy; the other
        // path draws it afresh.
        const TRect all(0, 0, width(), height());
        screen.CopyRect(all, canvas, all);
        return;
    }
    // Only the box is copied; the caption goes straight onto the control, so the parent
    // shows around its letters.
    CopyRoundRect(canvas, TRoundRect(layout.box, layout.corner, layout.corner), screen, layout.box, 0);
    screen.Font() = FFont;
    screen.Brush().SetStyle(plat::bsClear);
    screen.TextOut(layout.cbtextleft, layout.cbtexttop, FText);
}

}  // namespace kiv
