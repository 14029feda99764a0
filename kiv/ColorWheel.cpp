#include "kiv/ColorWheel.h"

#include "kiv/Accessible.h"
#include "kiv/CPSharedLib.h"
#include "kiv/ColorBright.h"
#include "kiv/Graphics.h"
#include "kiv/VarHelpers.h"
#include "platform/Keyboard.h"
#include "platform/Style.h"

#include <QList>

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

// The directions (dx, dy) between two boundary directions, counter-clockwise in the sense
// of atan2 from the first to the second; the zero vector counts as inside.
struct Wedge {
    double X0, Y0, X1, Y1;

    bool contains(double dx, double dy) const { return X0 * dy - Y0 * dx >= 0 && dx * Y1 - dy * X1 >= 0; }
};

Wedge wedgeOfHues(double fromHue, double toHue)
{
    // Wide enough for the single-precision angle and every rounding on the way.
    constexpr double margin = 1e-5;
    const double a0 = fromHue * 2 * Pi - Pi - margin, a1 = toHue * 2 * Pi - Pi + margin;
    return {std::cos(a0), std::sin(a0), std::cos(a1), std::sin(a1)};
}

// The wedges of the disc where a pixel's hue colour can be `color`: a fully saturated, fully
// bright colour has one channel at 255, one at 0 and the third rising (t) or falling (q) with
// the fraction f of its sector. Empty when no pixel can have the colour.
QList<Wedge> wedgesOf(TColor color)
{
    QList<Wedge> wedges;
    if (color == 0xFFFFFF) {
        // Only the sector past the last one gives white, a hue a hair below 1.
        wedges.append(wedgeOfHues(1, 1));
        return wedges;
    }
    if (color > 0xFFFFFF)
        return wedges;
    const int c[3] = {plat::GetRValue(color), plat::GetGValue(color), plat::GetBValue(color)};
    // Per sector: the channel at 255, the channel at 0, the varying one and whether it rises.
    static constexpr struct {
        int full, empty, varying;
        bool rising;
    } sectors[6] = {{0, 2, 1, true}, {1, 2, 0, false}, {1, 0, 2, true},
                    {2, 0, 1, false}, {2, 1, 0, true}, {0, 1, 2, false}};
    constexpr double slack = 1e-6;
    for (int s = 0; s < 6; ++s) {
        if (c[sectors[s].full] != 255 || c[sectors[s].empty] != 0)
            continue;
        // The channel is trunc(255 * g + 0.5) with g = f rising or 1 - f falling.
        const int v = c[sectors[s].varying];
        const double g0 = (v - 0.5) / 255, g1 = (v + 0.5) / 255;
        double f0 = sectors[s].rising ? g0 : 1 - g1;
        double f1 = sectors[s].rising ? g1 : 1 - g0;
        f0 = std::max(0.0, f0 - slack);
        f1 = std::min(1.0, f1 + slack);
        if (f0 <= f1)
            wedges.append(wedgeOfHues((s + f0) / 6, (s + f1) / 6));
    }
    return wedges;
}

// HSBtoColor(hue, 1, 1) for a hue of 0 to 1, the disc's only kind of colour, without the
// general case's work: v is 255 and p is 0, and each sector needs one of q and t. The
// expressions are the general ones with sat and bri 1 (multiplying by 1 is exact).
inline quint32 pureHueArgb(double hue)
{
    const double h = (hue - double(qint64(hue))) * 6;
    const int sector = int(h);
    const double f = h - sector;
    switch (sector) {
    case 0:
        return 0xFFFF0000u | (quint32(quint8(qint64((1 - (1 - f)) * 255 + 0.5))) << 8);
    case 1:
        return 0xFF00FF00u | (quint32(quint8(qint64((1 - f) * 255 + 0.5))) << 16);
    case 2:
        return 0xFF00FF00u | quint32(quint8(qint64((1 - (1 - f)) * 255 + 0.5)));
    case 3:
        return 0xFF0000FFu | (quint32(quint8(qint64((1 - f) * 255 + 0.5))) << 8);
    case 4:
        return 0xFF0000FFu | (quint32(quint8(qint64((1 - (1 - f)) * 255 + 0.5))) << 16);
    case 5:
        return 0xFFFF0000u | quint32(quint8(qint64((1 - f) * 255 + 0.5)));
    default:
        return 0xFFFFFFFFu;
    }
}

TColor rgbOfArgb(quint32 argb)
{
    return plat::RGB(quint8(argb >> 16), quint8(argb >> 8), quint8(argb));
}

}  // namespace

TColor PureHueColor(double hue)
{
    return rgbOfArgb(pureHueArgb(hue));
}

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
    // A hue that is not a finite number has no sector either.
    const double sector = std::trunc(h);
    switch (sector >= 0 && sector < 6 ? int(sector) : -1) {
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
    const auto put = [](quint32* line, int x, double angle) { line[x] = pureHueArgb(hueOfAngle(angle)); };
    // Straight into the scan lines. A row above the centre and its mirror below share their
    // arctangents: atan2(-y, x) is exactly -atan2(y, x), so each pixel still gets the colour
    // of its own angle.
    for (int dy = -radius; dy <= 0; ++dy) {
        const DiscRow row = discRow(dy, radius);
        const int from = std::max(0, cx + row.From), to = std::min(Width - 1, cx + row.To);
        const int above = cy + dy, below = cy - dy;
        auto* upper = reinterpret_cast<quint32*>(bitmap->ScanLine(above));
        auto* lower = dy < 0 && below < Height ? reinterpret_cast<quint32*>(bitmap->ScanLine(below)) : nullptr;
        for (int x = from; x <= to; ++x) {
            const double angle = std::atan2(double(dy), double(x - cx));
            put(upper, x, angle);
            if (lower)
                put(lower, x, -angle);
        }
    }
    return bitmap;
}

namespace {

// ColorWheel's disc drawn like `like` (its scale and phase): every image pixel whose centre lies
// within the disc's radius of the centre pixel's centre takes the hue of its own angle.
std::unique_ptr<plat::Bitmap> wheelDrawnLike(int Width, int Height, TColor Background, const plat::Canvas& like)
{
    auto bitmap = std::make_unique<plat::Bitmap>(Width, Height, like);
    if (bitmap->Empty())
        return bitmap;
    plat::Canvas& canvas = bitmap->GetCanvas();
    canvas.Brush().SetColor(Background);
    canvas.FillRect(TRect(0, 0, Width, Height));

    const double scale = like.Scale();
    const QPointF phase = like.Phase();
    // In image pixels.
    const double cx = (Width / 2 + 0.5) * scale + phase.x(), cy = (Height / 2 + 0.5) * scale + phase.y();
    const double radius = std::min(Width / 2, Height / 2) * scale;
    for (int y = 0; y < bitmap->PixelHeight(); ++y) {
        const double dy = y + 0.5 - cy;
        if (std::abs(dy) > radius)
            continue;
        const double reach = std::sqrt(radius * radius - dy * dy);
        const int from = std::max(0, int(std::ceil(cx - reach - 0.5)));
        const int to = std::min(bitmap->PixelWidth() - 1, int(std::floor(cx + reach - 0.5)));
        auto* line = reinterpret_cast<quint32*>(bitmap->ScanLine(y));
        for (int x = from; x <= to; ++x)
            line[x] = pureHueArgb(hueOfAngle(std::atan2(dy, x + 0.5 - cx)));
    }
    return bitmap;
}

}  // namespace

std::optional<TPoint> FindWheelColor(int Width, int Height, TColor color)
{
    // Only pixels in the colour's wedges are worth an arctangent; the scan order stays.
    const QList<Wedge> wedges = wedgesOf(color);
    if (wedges.isEmpty())
        return std::nullopt;
    const auto inWedges = [&wedges](int dx, int dy) {
        return std::any_of(wedges.begin(), wedges.end(), [dx, dy](const Wedge& w) { return w.contains(dx, dy); });
    };
    const int xo = Width / 2, yo = Height / 2;
    const int radius = std::min(xo, yo);
    for (int y = 0; y < Height; ++y) {
        const int dy = y - yo;
        const DiscRow row = discRow(dy, radius);
        const int from = std::max(0, xo + row.From), to = std::min(Width - 1, xo + row.To);
        for (int x = from; x <= to; ++x) {
            if (!inWedges(x - xo, dy))
                continue;
            // The angle is kept in single precision here, unlike the rendering.
            const float angle = float(std::atan2(double(dy), double(x - xo)));
            if (rgbOfArgb(pureHueArgb(hueOfAngle(angle))) == color)
                return TPoint(x, y);
        }
    }
    return std::nullopt;
}

// ---- CColorWheel -------------------------------------------------------------------------

CColorWheel::CColorWheel(QWidget* parent) : plat::CustomControl(parent, true), Wheel(std::make_unique<plat::Bitmap>())
{
    SetTabStop(true);
    InstallAccessibility();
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

CColorBright* CColorWheel::ColorBright() const
{
    return FColorBright;
}

void CColorWheel::SetColorBright(CColorBright* value)
{
    FColorBright = value;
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
    wheelBackground_ = wheelBackground();
    Wheel = ColorWheel(width(), height(), wheelBackground_);
    scaledWheel_.reset();
    scaledCutOut_ = QImage();
}

// Wheel itself at scale 1; elsewhere its disc drawn at the canvas's pixels, made again when
// the control moved to a screen of another scale.
plat::Bitmap& CColorWheel::shownWheel(const plat::Canvas& canvas)
{
    if (canvas.Scale() == 1.0)
        return *Wheel;
    if (!scaledWheel_ || scaledWheel_->Scale() != canvas.Scale() || scaledWheel_->GetCanvas().Phase() != canvas.Phase()
        || scaledWheel_->Width() != Wheel->Width() || scaledWheel_->Height() != Wheel->Height()) {
        scaledWheel_ = wheelDrawnLike(Wheel->Width(), Wheel->Height(), wheelBackground_, canvas);
        scaledCutOut_ = QImage();
    }
    return *scaledWheel_;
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
    AnnounceValueChange(this, color);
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

// The arrows move the marker as the letter keys do.
void CColorWheel::KeyDown(quint16& key, plat::TShiftState shift)
{
    QPointer<CColorWheel> self(this);
    plat::CustomControl::KeyDown(key, shift);
    if (!self || !shift.Empty())
        return;
    const char16_t letters[] = {u'a', u'w', u'd', u's'};
    if (key < plat::VK_LEFT || key > plat::VK_DOWN)
        return;
    moveMarker(QChar(letters[key - plat::VK_LEFT]));
    key = 0;
}

void CColorWheel::KeyPress(QChar& key)
{
    plat::CustomControl::KeyPress(key);
    moveMarker(key);
}

void CColorWheel::moveMarker(QChar key)
{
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
    plat::Bitmap& picture = shownWheel(canvas);
    picture.SetTransparent(FTransparent);
    canvas.Brush().SetColor(plat::StyleSystemColor(Color()));
    const TRect place(0, 0, width(), height());
    if (FTrueTransparent && canvas.Scale() != 1.0 && TRect(0, 0, picture.Width(), picture.Height()) == place) {
        // The disc cut out at the screen's pixels, made once with the picture.
        if (scaledCutOut_.isNull())
            scaledCutOut_ = RoundRectCutOut(picture, canvas, place, width(), height(), 3);
        canvas.DrawImage(place, scaledCutOut_);
    } else if (FTrueTransparent) {
        const TRoundRect disc(TRect(0, 0, picture.Width(), picture.Height()), width(), height());
        CopyRoundRect(picture.GetCanvas(), disc, canvas, canvas.ClipRect(), 3);
    } else {
        StretchDraw(canvas, place, &picture, 255);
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
