/*
 * Draws a colour swatch inside a frame whose shade follows the pointer. Mouse handlers pass a
 * target to startAnimation; the timer then runs AnimationTick, which shifts FAN and repaints until
 * it meets FAnimTo. Paint first lets ApplyPreset overwrite the frame's fields, then fills
 * background, frame and item in that order, as the later fills lie over the earlier ones.
 */
#include "kiv/ColorBox.h"

#include "kiv/ColorUtilities.h"
#include "platform/Style.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace kiv {

using plat::TColor;
using plat::TRect;

namespace {

// Enter reports its click after this pause.
constexpr int EnterClickDelayMs = 50;

}  // namespace

CColorBox::CColorBox(QWidget* parent) : plat::CustomControl(parent, true), FPreset(std::make_unique<CColorBoxPreset>(this))
{
    SetTabStop(true);
    FAnim = new plat::Timer(this);
    FAnim->SetEnabled(false);
    FAnim->SetInterval(1);
    FAnim->SetOnTimer([this] { AnimationTick(); });
    SetBounds(x(), y(), 40, 40);
}

CColorBox::~CColorBox()
{
    // The tick handler captures this, so the timer is stopped before the members it uses go away.
    FAnim->SetEnabled(false);
}

void CColorBox::SetItemColor(TColor value)
{
    FColor = value;
    Repaint();
}

void CColorBox::SetPenColor(TColor value)
{
    FBorderColor = value;
    Repaint();
}

void CColorBox::SetPenRound(int value)
{
    FRound = value;
    Repaint();
}

void CColorBox::SetPenInnerRound(int value)
{
    FInnerRound = value;
    Repaint();
}

void CColorBox::SetPenThick(int value)
{
    FThick = value;
    Repaint();
}

void CColorBox::SetTransparent(bool value)
{
    FTransparent = value;
    Invalidate();
}

void CColorBox::Invalidate()
{
    update();
    Repaint();
}

// ---- Shade animation ---------------------------------------------------------------------

void CColorBox::startAnimation(int target)
{
    // A new target may replace the old one in mid-run; FAN carries on from its present value, so
    // the shade does not jump.
    FAnimTo = target;
    FAnim->SetEnabled(true);
}

void CColorBox::AnimationTick()
{
    // min and max stop the last step at the target, so an odd distance cannot overshoot. Rest to
    // hover, 0 to 20, takes ten ticks; hover to pressed, 20 to -30, takes 25.
    if (FAN < FAnimTo)
        FAN = std::min(FAN + 2, FAnimTo);
    else if (FAN > FAnimTo)
        FAN = std::max(FAN - 2, FAnimTo);
    if (FAN == FAnimTo)
        FAnim->SetEnabled(false);
    Repaint();
}

// ---- Input -------------------------------------------------------------------------------

void CColorBox::MouseEnter()
{
    plat::CustomControl::MouseEnter();
    startAnimation(ShadeHover);
}

void CColorBox::MouseLeave()
{
    plat::CustomControl::MouseLeave();
    startAnimation(ShadeRest);
}

void CColorBox::MouseDown(plat::TMouseButton button, plat::TShiftState shift, int x, int y)
{
    plat::CustomControl::MouseDown(button, shift, x, y);
    startAnimation(ShadeDown);
}

void CColorBox::MouseUp(plat::TMouseButton button, plat::TShiftState shift, int x, int y)
{
    plat::CustomControl::MouseUp(button, shift, x, y);
    startAnimation(ShadeHover);
}

void CColorBox::KeyPress(QChar& key)
{
    plat::CustomControl::KeyPress(key);
    if (key != QChar(13))
        return;
    // The pause runs on a timer instead of holding up the user-interface thread; a box
    // destroyed meanwhile reports nothing.
    QPointer<CColorBox> self(this);
    QTimer::singleShot(EnterClickDelayMs, this, [self] {
        if (self)
            self->Click();
    });
}

// ---- Painting ----------------------------------------------------------------------------

void CColorBox::ApplyPreset()
{
    // Under a preset other than clpNone, values written through the pen setters last only until
    // the next paint replaces them here; FColor is left alone.
    const CColorBoxPresets kind = FPreset->Kind();
    if (kind == clpNone)
        return;
    struct Look {
        int round;
        int innerRound;
        int thick;
        int size;
    };
    static constexpr Look looks[] = {
        {10, 10, 5, 40},  // clpFluent
        {0, 0, 5, 40},    // clpMetro
        {0, 2, 3, 30},    // clpWin32
    };
    // The rows follow the enum's order from clpFluent on, so clpWin32 (3) reads row 2. A new kind
    // needs its row in the matching place.
    const Look& look = looks[kind - clpFluent];
    FBorderColor = FPreset->Color();
    FRound = look.round;
    FInnerRound = look.innerRound;
    FThick = look.thick;
    // Testing the size first lets the nested paint pass this branch by once the new size is in
    // place.
    if (width() != look.size || height() != look.size) {
        SetBounds(x(), y(), look.size, look.size);
        Repaint();  // paints once more at the new size
    }
}

void CColorBox::Paint()
{
    plat::CustomControl::Paint();
    ApplyPreset();
    plat::Canvas& canvas = GetCanvas();
    paintBackground(canvas);
    paintFrame(canvas);
    paintItem(canvas);
}

void CColorBox::paintBackground(plat::Canvas& canvas)
{
    canvas.Brush().SetColor(plat::StyleSystemColor(Color()));
    if (!FTransparent)
        canvas.FillRect(canvas.ClipRect());
}

void CColorBox::paintFrame(plat::Canvas& canvas)
{
    canvas.Pen().SetStyle(plat::psClear);
    // The shifted channels are clamped to 0..255: the default 0x31 (49) becomes 69 under the
    // pointer and 19 when pressed.
    canvas.Brush().SetColor(ChangeColorSat(FBorderColor, FAN));
    canvas.RoundRect(0, 0, width(), height(), FRound, FRound);
}

void CColorBox::paintItem(plat::Canvas& canvas)
{
    // The frame was filled as a whole shape; this fill leaves a ring of it showing. At 40 wide
    // with thickness 5 it spans 5 to 35. The clear pen set in paintFrame still applies.
    const int t = FThick;
    canvas.Brush().SetColor(FColor);
    canvas.RoundRect(t, t, width() - t, height() - t, FInnerRound, FInnerRound);
}

}  // namespace kiv
