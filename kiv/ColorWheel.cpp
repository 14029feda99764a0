#include "kiv/ColorWheel.h"

#include "kiv/CPSharedLib.h"
#include "kiv/ColorBright.h"
#include "kiv/Graphics.h"
#include "kiv/VarHelpers.h"
#include "platform/Style.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kiv {

using plat::TColor;
using plat::TPoint;
using plat::TRect;

namespace {

// trunc(x) kept in a byte, as the conversion stores it.
quint8 byteOf(double x)
{
    if (!(std::fabs(x) < 9.0e15))
        return 0;
    return quint8(qint64(std::trunc(x)));
}

// The largest d >= 0 with d * d <= n.
int isqrt(int n)
{
    int d = int(std::sqrt(double(n)));
    while (d * d > n)
        --d;
    while ((d + 1) * (d + 1) <= n)
        ++d;
    return d;
}

// Columns [from, to] of row dy (relative to the centre) inside the circle of `radius`,
// relative to the centre; empty (from > to) outside it.
struct DiscRow {
    int From;
    int To;
};

DiscRow discRow(int dy, int radius)
{
    if (std::abs(dy) > radius)
        return {1, 0};
    const int reach = isqrt(radius * radius - dy * dy);
    return {-reach, reach};
}

constexpr double Pi = std::numbers::pi;

double hueOfAngle(double angle)
{
    return (angle + Pi) / (2 * Pi);
}

// A fully saturated, fully bright colour always has one channel at 255 and one at 0 (white
// stands for the sector past the last one); no other colour can lie on the disc.
bool canLieOnDisc(TColor color)
{
    if (color == 0xFFFFFF)
        return true;
    if (color > 0xFFFFFF)
        return false;
    const quint8 r = plat::GetRValue(color), g = plat::GetGValue(color), b = plat::GetBValue(color);
    const bool full = r == 255 || g == 255 || b == 255;
    const bool empty = r == 0 || g == 0 || b == 0;
    return full && empty;
}

}  // namespace

TColor HSBtoColor(double hue, double sat, double bri)
{
    const quint8 v = byteOf(bri * 255 + 0.5);
    if (sat == 0)
        return plat::RGB(v, v, v);
    const double h = (hue - std::floor(hue)) * 6;
    const double f = h - std::floor(h);
    const quint8 p = byteOf(bri * (1 - sat) * 255 + 0.5);
    const quint8 q = byteOf(bri * (1 - sat * f) * 255 + 0.5);
    const quint8 t = byteOf(bri * (1 - sat * (1 - f)) * 255 + 0.5);
    switch (int(std::trunc(h))) {
    case 0:
        return plat::RGB(v, t, p);
    case 1:
        return plat::RGB(q, v, p);
    case 2:
        return plat::RGB(p, v, t);
    case 3:
        return plat::RGB(p, q, v);
    case 4:
        return plat::RGB(t, p, v);
    case 5:
        return plat::RGB(v, p, q);
    default:
        return 0xFFFFFF;
    }
}

std::unique_ptr<plat::Bitmap> ColorWheel(int Width, int Height, TColor Background)
{
    auto bitmap = std::make_unique<plat::Bitmap>(Width, Height);
    if (bitmap->Empty())
        return bitmap;
    plat::Canvas& canvas = bitmap->GetCanvas();
    canvas.Brush().SetColor(Background);
    canvas.FillRect(TRect(0, 0, Width, Height));

    const int cx = Width / 2, cy = Height / 2;
    const int radius = std::min(cx, cy);
    // Straight into the scan lines: one arctangent and one conversion per pixel of the disc.
    for (int y = 0; y < Height; ++y) {
        const int dy = y - cy;
        const DiscRow row = discRow(dy, radius);
        const int from = std::max(0, cx + row.From), to = std::min(Width - 1, cx + row.To);
        auto* line = reinterpret_cast<quint32*>(bitmap->ScanLine(y));
        for (int x = from; x <= to; ++x) {
            const TColor c = HSBtoColor(hueOfAngle(std::atan2(double(dy), double(x - cx))), 1, 1);
            line[x] = 0xFF000000u | (quint32(plat::GetRValue(c)) << 16) | (quint32(plat::GetGValue(c)) << 8)
                | plat::GetBValue(c);
        }
    }
    return bitmap;
}

std::optional<TPoint> FindWheelColor(int Width, int Height, TColor color)
{
    if (!canLieOnDisc(color))
        return std::nullopt;
    const int xo = Width / 2, yo = Height / 2;
    const int radius = std::min(xo, yo);
    for (int y = 0; y < Height; ++y) {
        const int dy = y - yo;
        const DiscRow row = discRow(dy, radius);
        const int from = std::max(0, xo + row.From), to = std::min(Width - 1, xo + row.To);
        for (int x = from; x <= to; ++x) {
            // The angle is kept in single precision here, unlike the rendering.
            const float angle = float(std::atan2(double(dy), double(x - xo)));
            if (HSBtoColor(hueOfAngle(angle), 1, 1) == color)
                return TPoint(x, y);
        }
    }
    return std::nullopt;
}

// ---- CColorWheel -------------------------------------------------------------------------

CColorWheel::CColorWheel(QWidget* parent) : plat::CustomControl(parent, true), Wheel(std::make_unique<plat::Bitmap>())
{
    SetTabStop(true);
    SetBounds(x(), y(), 100, 100);
}

CColorWheel::~CColorWheel() = default;

void CColorWheel::SetColor(TColor value)
{
    FColor = value;
    Xo = width() / 2;
    Yo = height() / 2;
    ColorCoord = FindWheelColor(width(), height(), value).value_or(TPoint(Xo, Yo));
    Repaint();
}

void CColorWheel::SetFormSyncedColor(bool value)
{
    FSyncBgColor = value;
    if (FirstStart)
        RedrawWheel();
    Repaint();
}

void CColorWheel::SetTrueTransparency(bool value)
{
    FTrueTransparent = value;
    if (value)
        Invalidate();
}

TColor CColorWheel::wheelBackground() const
{
    if (!FSyncBgColor)
        return Color();
    if (StrInArray(plat::ActiveStyleName(), nothemes))
        return plat::ParentFormColor(this);
    return plat::StyleSystemColor(plat::clBtnFace);
}

void CColorWheel::RedrawWheel()
{
    Wheel = ColorWheel(width(), height(), wheelBackground());
}

// The disc is rendered once, on the first paint; a pick before it renders it first, so a
// pick never reads from an empty picture.
void CColorWheel::ensureWheel()
{
    if (FirstStart)
        return;
    RedrawWheel();
    FirstStart = true;
}

void CColorWheel::ChangeColor(TColor color, int X, int Y)
{
    FColor = color;
    if (ChangeWheelColor)
        ChangeWheelColor(this, color, X, Y);
    if (FColorBright)
        FColorBright->SetMainColor(color);
}

// ---- Input -------------------------------------------------------------------------------

void CColorWheel::MouseMove(plat::TShiftState shift, int x, int y)
{
    plat::CustomControl::MouseMove(shift, x, y);
    // Single precision, as the pick test is defined: strictly inside the circle of radius Xo.
    const float dx = float(x - Xo), dy = float(y - Yo);
    const float distance2 = dx * dx + dy * dy;
    if (!(distance2 < float(Xo) * float(Xo)))
        return;
    FRadius = int(std::trunc(std::sqrt(distance2)));
    FOverLay = covNone;
    if (FEnableRadiusCoord && shift.Contains(plat::ssShift))
        FOverLay = covEllipse;
    if (!MouseIsDown)
        return;
    ensureWheel();
    ColorCoord = TPoint(x, y);
    const int pictureWidth = Wheel->Width();
    const int px = int(std::trunc(double(pictureWidth) * x / width()));
    const int py = int(std::trunc(double(pictureWidth) * y / height()));
    ChangeColor(Wheel->GetCanvas().Pixels(px, py), x, y);
    Repaint();
}

void CColorWheel::MouseDown(plat::TMouseButton button, plat::TShiftState shift, int x, int y)
{
    plat::CustomControl::MouseDown(button, shift, x, y);
    MouseIsDown = true;
    MouseMove(shift, x, y);
}

void CColorWheel::MouseUp(plat::TMouseButton button, plat::TShiftState shift, int x, int y)
{
    plat::CustomControl::MouseUp(button, shift, x, y);
    MouseIsDown = false;
    // Taking the focus may fail (hidden or disabled); the pick stands anyway.
    try {
        SetFocusOrThrow();
        Repaint();
    } catch (const plat::EOSError&) {
    }
}

void CColorWheel::KeyPress(QChar& key)
{
    plat::CustomControl::KeyPress(key);
    TPoint target = ColorCoord;
    bool inside = false;
    switch (key.unicode()) {
    case 'a':
    case 'd':
        target.X += key == QLatin1Char('a') ? -3 : 3;
        inside = target.X > 0 && target.X < width();
        break;
    case 'w':
    case 's':
        target.Y += key == QLatin1Char('w') ? -3 : 3;
        inside = target.Y > 0 && target.Y < height();
        break;
    default:
        return;
    }
    if (inside)
        MouseDown(plat::mbLeft, {}, target.X, target.Y);
    MouseUp(plat::mbLeft, {}, target.X, target.Y);
}

void CColorWheel::DoEnter()
{
    plat::CustomControl::DoEnter();
    Repaint();
}

void CColorWheel::DoExit()
{
    plat::CustomControl::DoExit();
    Repaint();
}

// ---- Painting ----------------------------------------------------------------------------

void CColorWheel::Paint()
{
    plat::CustomControl::Paint();
    ensureWheel();
    Xo = width() / 2;
    Yo = height() / 2;
    // The control stays square; a size change paints once more at the new size.
    if (width() != height()) {
        if (width() < height())
            SetHeight(width());
        else
            SetWidth(height());
        Repaint();
    }

    plat::Canvas& canvas = GetCanvas();
    paintPicture(canvas);
    canvas.Pen().SetColor(Focused() ? plat::clWhite : plat::clBlack);
    canvas.Brush().SetStyle(plat::bsClear);
    paintOverlay(canvas);
    paintMarker(canvas);
}

void CColorWheel::paintPicture(plat::Canvas& canvas)
{
    Wheel->SetTransparent(FTransparent);
    canvas.Brush().SetColor(plat::StyleSystemColor(Color()));
    if (FTrueTransparent) {
        const TRoundRect disc(TRect(0, 0, Wheel->Width(), Wheel->Height()), width(), height());
        CopyRoundRect(Wheel->GetCanvas(), disc, canvas, canvas.ClipRect(), 3);
    } else {
        StretchDraw(canvas, TRect(0, 0, width(), height()), Wheel.get(), 255);
    }
}

void CColorWheel::paintOverlay(plat::Canvas& canvas)
{
    if (FOverLay != covEllipse)
        return;
    const int R = FRadius;
    canvas.Ellipse(Xo - R - 1, Yo - R - 1, Xo + R + 1, Yo + R + 1);
}

void CColorWheel::paintMarker(plat::Canvas& canvas)
{
    canvas.Pen().SetWidth(1);
    canvas.Ellipse(ColorCoord.X - 2, ColorCoord.Y - 2, ColorCoord.X + 2, ColorCoord.Y + 2);
}

}  // namespace kiv
