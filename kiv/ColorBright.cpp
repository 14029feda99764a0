/*
 * Shows a bar of shades from black through FMainColor to white and turns a position on it into a
 * colour. RedrawGradient renders the bar into gradient, and picks, searches and the marker's
 * outline sample it on the row at a third of the height. Mouse, keys and ChangeX lead to
 * MouseMove, which tests the position and hands the pixel to ChangeColor for storing and
 * reporting. Paint shows gradient or, at another canvas scale, the cached scaledBar_, with the
 * marker on top.
 */
#include "kiv/ColorBright.h"

#include "kiv/Accessible.h"
#include "kiv/CPSharedLib.h"
#include "kiv/ColorUtilities.h"
#include "kiv/Graphics.h"
#include "kiv/Rounding.h"
#include "platform/Exceptions.h"
#include "platform/Keyboard.h"
#include "platform/Style.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace kiv {

using plat::TColor;
using plat::TPoint;
using plat::TRect;

int CalculateLight(TColor col)
{
    // Only the low three bytes count. 0xFF0000 gives 255 / 3 = 85 and so does 0x00FF00, so equal
    // light does not mean equal colour.
    const double sum = double(col & 0xFF) + double((col >> 8) & 0xFF) + double((col >> 16) & 0xFF);
    return int(std::trunc(sum / 3));
}

CColorBright::CColorBright(QWidget* parent)
    : plat::CustomControl(parent, true), gradient(std::make_unique<plat::Bitmap>())
{
    SetTabStop(true);
    InstallAccessibility();
    // The size is set first because RedrawGradient renders at the current width and height.
    SetBounds(x(), y(), 150, 20);
    RedrawGradient();
}

CColorBright::~CColorBright() = default;

void CColorBright::SetMainColor(TColor value)
{
    FMainColor = value;
    ColorCoord.X = width() / 2;
    // The bar must be rendered before the pixel is read, or the reported colour would come from
    // the old one. FColor ends up holding that pixel, not value itself.
    RedrawGradient();
    FColor = value;
    ChangeColor(pictureColor(width() / 2, height() / 3), ColorCoord.X, ColorCoord.Y);
    Repaint();
}

void CColorBright::SetColor(TColor value)
{
    FColor = value;
    const int light = CalculateLight(value);
    // FColor keeps the exact value; the search only places the marker. The row test and the
    // smaller of the two widths keep the sampling inside a picture rendered at another size.
    const int row = height() / 3;
    if (row < gradient->Height()) {
        for (int x = 1; x < std::min(width(), gradient->Width()); ++x) {
            if (CalculateLight(pictureColor(x, row)) == light) {
                ColorCoord.X = x;
                break;
            }
        }
    }
    Repaint();
}

void CColorBright::SetBackGroundColor(TColor value)
{
    ColorBG = value;
    RedrawGradient();
    Repaint();
}

void CColorBright::SetFormSyncedColor(bool value)
{
    FSyncBgColor = value;
    RedrawGradient();
    Repaint();
}

void CColorBright::ChangeX(int x)
{
    // Row 0 still has to pass the circle test: at 150 by 20, dy is -10, so dx may reach 74 either
    // way and columns 1 to 149 are accepted.
    MouseMove(plat::TShiftState{plat::ssShift}, x, 0);
}

TColor CColorBright::cornerColor() const
{
    if (!FSyncBgColor)
        return ColorBG;
    // Without a parent there is no form colour to ask for, so even a style listed in nothemes
    // falls through to the button face colour.
    if (StrInArray(plat::ActiveStyleName(), nothemes) && parentWidget())
        return plat::ParentFormColor(this);
    return plat::StyleSystemColor(plat::clBtnFace);
}

void CColorBright::RedrawGradient()
{
    const int W = width(), H = height();
    gradient->SetSize(W, H);
    drawBar(gradient->GetCanvas(), W, H);
    // shownBar compares scale, phase and size but not colours, so a recoloured bar shows there
    // only because the cached copy is dropped here.
    scaledBar_.reset();
}

void CColorBright::drawBar(plat::Canvas& canvas, int W, int H) const
{
    // The two halves meet at m, rounded half to even: 75 for a width of 150, 38 for a width of 75.
    const int m = int(RoundHalfEven(W / 2.0));
    GradHorizontal(canvas, TRect(0, 0, m, H), plat::clBlack, FMainColor);
    GradHorizontal(canvas, TRect(m, 0, W, H), FMainColor, plat::clWhite);
    // Outlines with growing corners paint the ends over in the corner colour.
    canvas.Pen().SetColor(cornerColor());
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetStyle(plat::psSolid);
    // The clear brush keeps the outlines from filling over the gradient. A height of 20 gives five
    // of them, with corner sizes 1 to 5.
    canvas.Brush().SetStyle(plat::bsClear);
    for (int i = 1; i <= H / 4; ++i)
        canvas.RoundRect(0, 0, W + 1, H, i, i);
}

TColor CColorBright::pictureColor(int x, int y) const
{
    return gradient->GetCanvas().Pixels(x, y);
}

void CColorBright::ChangeColor(TColor color, int X, int Y)
{
    // The colour is stored before anyone is told, so a handler that reads Color() sees the new
    // value.
    FColor = color;
    AnnounceValueChange(this, color);
    if (ChangeItemColor)
        ChangeItemColor(this, color, X, Y);
}

// ---- Input -------------------------------------------------------------------------------

void CColorBright::MouseMove(plat::TShiftState shift, int x, int y)
{
    plat::CustomControl::MouseMove(shift, x, y);
    // After a resize the picture is rendered anew, so that column x of the control is column x of
    // the picture.
    if (gradient->Width() != width() || gradient->Height() != height())
        RedrawGradient();
    // With no button down, the state must equal Shift exactly; Shift together with Ctrl does not
    // pick.
    if (!MouseIsDown && !(shift == plat::TShiftState{plat::ssShift}))
        return;
    // The pick test is a circle of half the bar's width around its centre.
    const qint64 half = width() / 2;
    const qint64 dx = x - half, dy = y - height() / 2;
    if (dx * dx + dy * dy < half * half) {
        ColorCoord = TPoint(x, y);
        // The sampled row is fixed, so y affects the stored marker position but not the colour.
        ChangeColor(pictureColor(x, height() / 3), x, y);
    }
    Repaint();
}

void CColorBright::MouseDown(plat::TMouseButton button, plat::TShiftState shift, int x, int y)
{
    plat::CustomControl::MouseDown(button, shift, x, y);
    // The flag goes up first, as MouseMove would otherwise ignore a press without Shift.
    MouseIsDown = true;
    MouseMove(shift, x, y);
}

void CColorBright::MouseUp(plat::TMouseButton button, plat::TShiftState shift, int x, int y)
{
    plat::CustomControl::MouseUp(button, shift, x, y);
    // The drag ends before the focus is requested, so a control that cannot take it still leaves
    // the pressed state.
    MouseIsDown = false;
    try {
        SetFocusOrThrow();
    } catch (const plat::EOSError&) {
    }
}

// A simulated left click at column x on the marker's row.
void CColorBright::pickAt(int x)
{
    // Outside columns 1 to width() - 1 the press is skipped and the marker stays, but the release
    // still runs and asks for the focus.
    if (x > 0 && x < width())
        MouseDown(plat::mbLeft, {}, x, ColorCoord.Y);
    MouseUp(plat::mbLeft, {}, x, ColorCoord.Y);
}

// Left and Right move the marker a column, Home and End to the ends of the bar.
void CColorBright::KeyDown(quint16& key, plat::TShiftState shift)
{
    // The inherited handler may run code that destroys this control; the guarded pointer tells
    // before any member is touched.
    QPointer<CColorBright> self(this);
    plat::CustomControl::KeyDown(key, shift);
    if (!self || !shift.Empty())
        return;
    switch (key) {
    case plat::VK_LEFT:
    case plat::VK_DOWN:
        pickAt(ColorCoord.X - 1);
        break;
    case plat::VK_RIGHT:
    case plat::VK_UP:
        pickAt(ColorCoord.X + 1);
        break;
    case plat::VK_HOME:
        pickAt(1);
        break;
    case plat::VK_END:
        pickAt(width() - 1);
        break;
    default:
        return;
    }
    // Zero marks the key as used; other keys returned above with their value intact.
    key = 0;
}

void CColorBright::KeyPress(QChar& key)
{
    plat::CustomControl::KeyPress(key);
    const char16_t c = key.unicode();
    switch (c) {
    case u'%':
    case u'-':
    case u'a':
        pickAt(ColorCoord.X - 1);
        return;
    case u'\'':
    case u'=':
    case u'+':
    case u'd':
        pickAt(ColorCoord.X + 1);
        return;
    default:
        break;
    }
    int tenths = -1;
    if (c >= u'0' && c <= u'9')
        tenths = c - u'0';
    else if (c == u'm')
        tenths = 10;
    if (tenths < 0)
        return;
    // At a width of 150, '5' gives trunc(0.5 * 149) = 74 and 'm' gives 149. '0' is moved to column
    // 1, since the circle test refuses column 0.
    int x = int(std::trunc(tenths * 10 / 100.0 * (width() - 1)));
    if (x == 0)
        x = 1;
    // Unlike the arrow keys, the digits may aim at the last column itself.
    if (x > 0 && x <= width())
        MouseDown(plat::mbLeft, {}, x, ColorCoord.Y);
    MouseUp(plat::mbLeft, {}, x, ColorCoord.Y);
}

void CColorBright::DoEnter()
{
    plat::CustomControl::DoEnter();
    Repaint();
}

void CColorBright::DoExit()
{
    plat::CustomControl::DoExit();
    Repaint();
}

// ---- Painting ----------------------------------------------------------------------------

// White, as designed, except where a white marker (the focused one) stands on a light shade
// and would vanish: there its outline turns black.
TColor CColorBright::markerOutline() const
{
    if (!Focused() || gradient->Width() <= 0 || gradient->Height() <= 0)
        return plat::clWhite;
    // The marker can lie outside the picture, for instance after the control shrinks, so both
    // coordinates are clamped before sampling.
    const int column = std::clamp(ColorCoord.X, 0, gradient->Width() - 1);
    const int row = std::clamp(height() / 3, 0, gradient->Height() - 1);
    return FontColorForBackground(pictureColor(column, row));
}

// The gradient itself at scale 1; elsewhere the bar drawn again at the canvas's pixels, so its
// rounded ends follow the screen's pixels.
plat::Bitmap& CColorBright::shownBar(const plat::Canvas& canvas)
{
    if (canvas.Scale() == 1.0)
        return *gradient;
    const int W = gradient->Width(), H = gradient->Height();
    if (!scaledBar_ || scaledBar_->Scale() != canvas.Scale() || scaledBar_->GetCanvas().Phase() != canvas.Phase()
        || scaledBar_->Width() != W || scaledBar_->Height() != H) {
        scaledBar_ = std::make_unique<plat::Bitmap>(W, H, canvas);
        drawBar(scaledBar_->GetCanvas(), W, H);
    }
    return *scaledBar_;
}

void CColorBright::Paint()
{
    plat::CustomControl::Paint();
    const int W = width(), H = height();
    plat::Canvas& canvas = GetCanvas();
    plat::Bitmap& bar = shownBar(canvas);
    // Set at each paint because SetTransparent only stores the flag and shownBar may return either
    // bitmap.
    bar.SetTransparent(FTransparent);
    canvas.StretchDraw(TRect(0, 0, W, H), bar);

    // At a height of 20, sz is 5.71 rounded to 6: the base runs from X - 3 to X + 3 on the bottom
    // edge and the tip is at row 14.
    const int sz = int(RoundHalfEven(H / 3.5));
    const int X = ColorCoord.X;
    canvas.Pen().SetColor(markerOutline());
    canvas.Brush().SetColor(Focused() ? plat::clWhite : plat::clBlack);
    canvas.Polygon({TPoint(X - sz / 2, H), TPoint(X - sz / 2 + sz, H), TPoint(X, H - sz)});
}

}  // namespace kiv
