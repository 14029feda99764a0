/*
 * Computes the geometry behind the kit's drawing and carries out the copies and gradients built on
 * it. A rounded copy is first broken into pairs of source and target rectangles; at scale 1 these
 * are copied from canvas to canvas, while at other scales they are worked out in image pixels,
 * sampled into a transparent picture and drawn in one go. The picture placement and point
 * functions only calculate. The gradient and the font search change the pen or font of the canvas
 * they are given and do not restore it.
 */
#include "kiv/Graphics.h"

#include "kiv/Rounding.h"
#include "platform/Bitmap.h"
#include "platform/Exceptions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kiv {

namespace {

int roundEven(double value)
{
    return int(RoundHalfEven(value));
}

// Dest.Left + round(Dest.Width * (s - From.Left) / From.Width): a source coordinate mapped
// into the destination by proportion.
int mapCoordinate(int destStart, int destSize, int sourceOffset, int sourceSize)
{
    // Multiplying as doubles avoids integer overflow. sourceSize must not be 0. Offset 25 of 100
    // mapped into 50 units from 10 gives 10 + round(12.5) = 22, as the half goes to the even 12.
    return destStart + roundEven(double(destSize) * double(sourceOffset) / double(sourceSize));
}

}  // namespace

TRoundRect RoundRect(const plat::TRect& SRect, int RndX, int RndY)
{
    return TRoundRect(SRect, RndX, RndY);
}

QList<TRoundRectStrip> CopyRoundRectStrips(const TRoundRect& FromRect, const plat::TRect& DestRect, int shrinkborder)
{
    TRoundRect from = FromRect;
    plat::TRect dest = DestRect;
    if (shrinkborder != 0) {
        for (plat::TRect* r : {&from.Rect, &dest}) {
            r->Left += shrinkborder;
            r->Top += shrinkborder;
            r->Right -= shrinkborder;
            r->Bottom -= shrinkborder;
        }
    }
    // Limits the corner ellipse to the rectangle, so that the upper and lower arcs at most meet
    // and do not cross.
    if (from.Height() < from.RoundY)
        from.RoundY = from.Height();
    if (from.Width() < from.RoundX)
        from.RoundX = from.Width();

    int m = std::max({0, from.Height(), from.Width(), dest.Width(), dest.Height()});
    // An empty source would make toDest divide by zero.
    if (m == 0 || from.Width() == 0 || from.Height() == 0)
        return {};
    // Enough angle steps that consecutive strips move by less than a row.
    m = m <= 90 ? 1 : roundEven(m / 90.0) + 1;

    const int hx = from.RoundX / 2;
    const int hy = from.RoundY / 2;
    // Each edge is mapped on its own rather than as a corner plus a size, so strips that share a
    // source edge also share the mapped one.
    const auto toDest = [&](const plat::TRect& s) {
        return plat::TRect(mapCoordinate(dest.Left, dest.Width(), s.Left - from.Left(), from.Width()),
                           mapCoordinate(dest.Top, dest.Height(), s.Top - from.Top(), from.Height()),
                           mapCoordinate(dest.Left, dest.Width(), s.Right - from.Left(), from.Width()),
                           mapCoordinate(dest.Top, dest.Height(), s.Bottom - from.Top(), from.Height()));
    };
    // The horizontal extent of the strip at angle step q, and its offset from the arc's centre.
    const auto arc = [&](int q, int& x, int& y) {
        // m is the number of steps per degree: a largest side of 400 gives round(4.44) + 1 = 5, so
        // each sweep makes 451 strips.
        const double angle = double(q) / m * std::numbers::pi / 180.0;
        x = roundEven(std::cos(angle) * from.RoundX / 2.0);
        y = roundEven(std::sin(angle) * from.RoundY / 2.0);
    };

    QList<TRoundRectStrip> strips;
    strips.reserve(2 * (90 * m + 1) + 1);
    TLine sourceBand;
    TLine destBand;
    // From 90 to 180 degrees the cosine falls from 0 to -1 and the sine from 1 to 0, so the strips
    // start narrow at the top edge and widen down to the full width where the corners end. One
    // strip spans both corners, as its right edge mirrors the left.
    for (int q = 90 * m; q <= 180 * m; ++q) {
        int x, y;
        arc(q, x, y);
        const plat::TRect s(from.Left() + hx + x - 1, from.Top() + hy - y - 1, from.Right() - hx - x + 1,
                            from.Top() + hy - y + 1);
        const plat::TRect d = toDest(s);
        strips.append({s, d});
        if (q == 180 * m) {
            sourceBand.Point1 = s.TopLeft();
            destBand.Point1 = d.TopLeft();
        }
    }
    for (int q = 180 * m; q <= 270 * m; ++q) {
        int x, y;
        arc(q, x, y);
        // The lower sweep narrows again toward the bottom. An odd ellipse height can round y one
        // past hy (for 3, hy is 1 but 1.5 rounds to 2), and the minimum keeps that strip within
        // one row of the bottom.
        const plat::TRect s(from.Left() + hx + x - 1, from.Bottom() - hy - y - 1, from.Right() - hx - x + 1,
                            std::min(from.Bottom() - hy - y + 1, from.Bottom() + 1));
        const plat::TRect d = toDest(s);
        strips.append({s, d});
        if (q == 180 * m) {
            sourceBand.Point2 = s.BottomRight();
            destBand.Point2 = d.BottomRight();
        }
    }
    // The band joins the 180 degree strips of both sweeps, which is why each loop saves a corner
    // there. For a 100 x 60 rectangle at the origin with 20 x 20 corners it runs from (-1, 9) to
    // (101, 51).
    strips.append({plat::TRect(sourceBand.Point1, sourceBand.Point2), plat::TRect(destBand.Point1, destBand.Point2)});
    return strips;
}

void CopyRoundRect(const plat::Canvas& FromCanvas, TRoundRect FromRect, plat::Canvas& DestCanvas,
                   plat::TRect DestRect, int shrinkborder)
{
    // Neighbouring strips overlap, so many pixels are copied more than once.
    for (const TRoundRectStrip& strip : CopyRoundRectStrips(FromRect, DestRect, shrinkborder))
        DestCanvas.CopyRect(strip.Dest, FromCanvas, strip.Source);
}

QList<TRoundRectStrip> CopyRoundRectStripsAtDevice(const plat::Canvas& like, const plat::TRect& Rect, int RndX,
                                                   int RndY, int shrinkborder)
{
    const double scale = like.Scale();
    const plat::TRect device = like.ToDevice(Rect);
    const plat::TRect whole(0, 0, device.Width(), device.Height());
    const TRoundRect shape(whole, roundEven(RndX * scale), roundEven(RndY * scale));
    // The strips reach one pixel beyond the shrunk rectangle: the inset past that pixel scales.
    const int shrink = shrinkborder > 0 ? roundEven((shrinkborder - 1) * scale) + 1 : shrinkborder;
    // Source and target are the same rectangle, so each strip maps onto itself. At scale 2 an
    // inset of 3 becomes 2 * 2 + 1 = 5; zero and negative insets go through unscaled.
    return CopyRoundRectStrips(shape, whole, shrink);
}

QImage RoundRectCutOut(plat::Bitmap& From, const plat::Canvas& like, const plat::TRect& Rect, int RndX, int RndY,
                       int shrinkborder)
{
    const plat::TRect device = like.ToDevice(Rect);
    const int w = device.Width(), h = device.Height();
    if (w <= 0 || h <= 0)
        return {};
    const QImage source = From.Image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage shaped(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and those no strip reaches must be transparent.
    shaped.fill(Qt::transparent);
    for (const TRoundRectStrip& strip : CopyRoundRectStripsAtDevice(like, Rect, RndX, RndY, shrinkborder)) {
        const plat::TRect s = strip.Source, d = strip.Dest;
        // Also keeps the sampling below from dividing by a zero width or height.
        if (s.Right <= s.Left || s.Bottom <= s.Top || d.Right <= d.Left || d.Bottom <= d.Top)
            continue;
        // Strips can start at -1 or end one past the picture, so the rows and columns are clamped
        // before writing.
        for (int y = std::max(d.Top, 0); y < std::min(d.Bottom, h); ++y) {
            // Nearest pixel, as CopyRect samples; a same-size strip lands where it came from.
            const int sy = device.Top + s.Top + int(qint64(2 * (y - d.Top) + 1) * s.Height() / (2 * qint64(d.Height())));
            if (sy < 0 || sy >= source.height())
                continue;
            const auto* from = reinterpret_cast<const quint32*>(source.constScanLine(sy));
            auto* to = reinterpret_cast<quint32*>(shaped.scanLine(y));
            for (int x = std::max(d.Left, 0); x < std::min(d.Right, w); ++x) {
                // Samples at the centre of the target pixel, hence 2 * n + 1 over twice the size:
                // 2 source columns stretched to 4 give 0, 0, 1, 1. The 64-bit product cannot
                // overflow at picture sizes.
                const int sx =
                    device.Left + s.Left + int(qint64(2 * (x - d.Left) + 1) * s.Width() / (2 * qint64(d.Width())));
                // Where From does not cover Rect the pixel stays transparent.
                if (sx >= 0 && sx < source.width())
                    to[x] = from[sx];
            }
        }
    }
    return shaped;
}

void CopyRoundRectAtDevice(plat::Bitmap& From, plat::Canvas& DestCanvas, const plat::TRect& Rect, int RndX, int RndY,
                           int shrinkborder)
{
    if (DestCanvas.Scale() == 1.0) {
        CopyRoundRect(From.GetCanvas(), TRoundRect(Rect, RndX, RndY), DestCanvas, Rect, shrinkborder);
        return;
    }
    // Drawn over the destination: what lies outside the shape stays as it was.
    const QImage shaped = RoundRectCutOut(From, DestCanvas, Rect, RndX, RndY, shrinkborder);
    // The cut-out is null when Rect covers no device pixels.
    if (!shaped.isNull())
        DestCanvas.DrawImage(Rect, shaped);
}

void GradHorizontal(plat::Canvas& Canvas, const plat::TRect& Rect, plat::TColor FromColor, plat::TColor ToColor)
{
    const plat::TColor from = plat::ColorToRGB(FromColor);
    const plat::TColor to = plat::ColorToRGB(ToColor);
    const int csize = Rect.Right - Rect.Left;
    if (csize <= 0)
        return;
    const int r0 = plat::GetRValue(from), g0 = plat::GetGValue(from), b0 = plat::GetBValue(from);
    // Dividing by the full width means the last column stops one step short of ToColor: 0 to 100
    // over 10 columns ends at 90. With the ceiling, 10 to 0 over 20 columns starts 10, 10, 9, 9,
    // while 0 to 10 starts 0, 1, 1, 2.
    const double stepR = double(plat::GetRValue(to) - r0) / csize;
    const double stepG = double(plat::GetGValue(to) - g0) / csize;
    const double stepB = double(plat::GetBValue(to) - b0) / csize;
    for (int i = 0; i < csize; ++i) {
        // The ceiling, not rounding: a falling ramp keeps its first two columns equal.
        const auto channel = [i](int start, double step) { return quint8(start + int(std::ceil(step * i))); };
        Canvas.Pen().SetColor(plat::RGB(channel(r0, stepR), channel(g0, stepG), channel(b0, stepB)));
        const int x = Rect.Left + i;
        Canvas.MoveTo(x, Rect.Top);
        Canvas.LineTo(x, Rect.Bottom);
    }
}

int GetMaxFontSize(plat::Canvas& Canvas, const QString& Text, int MaxWidth, int MaxHeight)
{
    if (Text.isEmpty())
        return 0;
    plat::TFont& font = Canvas.Font();
    // The search starts from a fixed size, whatever the font had before. The first loop climbs
    // from 11 until the text reaches or passes a limit; the second walks down from one size below
    // that until it fits. Size 1 is returned even if the text is still too large.
    font.SetSize(10);
    QSize extent;
    do {
        font.SetSize(font.Size() + 1);
        extent = Canvas.TextExtent(Text);
    } while (extent.width() < MaxWidth && extent.height() < MaxHeight);
    do {
        font.SetSize(font.Size() - 1);
        extent = Canvas.TextExtent(Text);
        if (extent.width() <= MaxWidth && extent.height() <= MaxHeight)
            break;
    } while (font.Size() != 1);
    return font.Size();
}

plat::TRect GetDrawModeRect(const plat::TRect& Rect, const plat::Graphic* Image, TDrawMode DrawMode)
{
    if (!Image)
        return {};
    const int iw = Image->Width(), ih = Image->Height();
    const int rw = Rect.Width(), rh = Rect.Height();
    // The floating-point divisions of the fill and fit modes have no result for an image
    // without width or height.
    const auto divide = [](double a, double b) {
        // Floating-point division by zero would not stop here but give infinity or NaN, and
        // converting that to int is undefined.
        if (b == 0)
            throw plat::EZeroDivide();
        return a / b;
    };
    const auto fillSize = [&](bool fill) {
        plat::TRect result = Rect;
        // h is the picture's height when scaled to the full width of Rect. For a 200 x 100 picture
        // in a 100 x 100 Rect it is 50: fit accepts that and gives 100 x 50, while fill needs at
        // least 100, so it takes the full height instead and gives 200 x 100.
        const double h = ih * divide(result.Width(), iw);
        const bool fullWidth = fill ? h >= rh : h <= rh;
        if (fullWidth)
            result.Bottom = result.Top + int(std::trunc(h));
        else
            result.Right = result.Left + int(std::trunc(iw * divide(rh, ih)));
        return result;
    };

    switch (DrawMode) {
    case dmFill:
        return fillSize(true);
    case dmFit:
        return fillSize(false);
    case dmCenter: {
        // Both halves truncate, so a picture 5 wide runs from cx - 2 to cx + 2.
        const int cx = (Rect.Left + Rect.Right) / 2, cy = (Rect.Top + Rect.Bottom) / 2;
        return {cx - iw / 2, cy - ih / 2, cx + iw / 2, cy + ih / 2};
    }
    case dmCenterFill: {
        plat::TRect r = fillSize(true);
        // Half the excess moves out on each side: the 200 x 100 result above shifts left by 50 and
        // sticks out of Rect equally at both ends.
        const int dx = (r.Width() - rw) / 2, dy = (r.Height() - rh) / 2;
        return {r.Left - dx, r.Top - dy, r.Right - dx, r.Bottom - dy};
    }
    case dmCenterFit: {
        plat::TRect r = fillSize(false);
        const int dx = (rw - r.Width()) / 2, dy = (rh - r.Height()) / 2;
        return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
    }
    case dmNormal:
        return {Rect.Left, Rect.Top, Rect.Left + iw, Rect.Top + ih};
    // Tiling gets the same answer as stretching, so the caller has to tell the two modes apart.
    case dmStretch:
    case dmTile:
    default:
        return Rect;
    }
}

double DistancePoints(double XPos, double YPos, double X, double Y)
{
    return std::sqrt((XPos - X) * (XPos - X) + (YPos - Y) * (YPos - Y));
}

plat::TPoint RotatePointAroundPoint(plat::TPoint APoint, plat::TPoint ACenter, double ARotateDegree, double ACustomRadius)
{
    const double theta = ARotateDegree * std::numbers::pi / 180.0;
    const double r = ACustomRadius == -1 ? DistancePoints(APoint.X, APoint.Y, ACenter.X, ACenter.Y) : ACustomRadius;
    const double dx = APoint.X - ACenter.X, dy = APoint.Y - ACenter.Y;
    const double c = std::cos(theta), s = std::sin(theta);
    // A zero radius can also be passed in for a point away from the centre, so the offset is still
    // turned here.
    if (r == 0) {
        // u and v would be 0/0; the radius multiplies out, so turn the offset directly.
        return {roundEven(ACenter.X + (dx * c - dy * s)), roundEven(ACenter.Y + (dy * c + dx * s))};
    }
    const double u = dx / r, v = dy / r;
    // r cancels out, so a custom radius does not change the distance. With Y growing downward,
    // (10, 0) turned 90 degrees about the origin gives (0, 10), and the rounding absorbs the tiny
    // cosine left over.
    return {roundEven(ACenter.X + r * (u * c - v * s)), roundEven(ACenter.Y + r * (v * c + u * s))};
}

}  // namespace kiv
