/*
 * Draws a scalable status symbol in code: a disc with a tick, cross or letter, a warning triangle,
 * a bordered star, or nothing. The setters store a value and ask for a repaint, so all drawing
 * happens in Paint. There the control is first made square if it is to stay proportional, then the
 * background is filled if wanted, and the shape goes on top. Coordinates are fractions of the
 * current width and height, so nothing is cached between paints.
 */
#include "kiv/StandardIcons.h"

#include "kiv/Accessible.h"
#include "platform/Style.h"

#include <algorithm>

namespace kiv {

namespace {

// The shapes that leave part of the square uncovered by a disc.
bool leavesCornersOpen(KivIconType icon)
{
    return icon == ciconWarning || icon == ciconStar || icon == ciconNone;
}

// Drops the fraction instead of rounding, so 27.5 gives 27, unlike RoundHalfEven.
int trunc(double value)
{
    return int(value);
}

}  // namespace

CStandardIcon::CStandardIcon(QWidget* parent) : plat::CustomControl(parent, true)
{
    InstallAccessibility();
    SetBounds(Left(), Top(), 60, 60);
}

void CStandardIcon::SetIcon(KivIconType value)
{
    // Must be worked out before FIcon is overwritten, since both the old and the new shape count.
    // A change from one disc to another covers the same area and skips the parent's update.
    const bool uncovers = value != FIcon && (leavesCornersOpen(value) || leavesCornersOpen(FIcon));
    FIcon = value;
    Repaint();
    // The new shape may not cover what the old one painted: repaint the background behind
    // the whole control as well.
    if (uncovers && parentWidget())
        parentWidget()->update(geometry());
}

void CStandardIcon::SetProportional(bool value)
{
    FProport = value;
    Repaint();
}

void CStandardIcon::SetPenWidth(int value)
{
    FWidth = value;
    Repaint();
}

void CStandardIcon::SetParentBackground(bool value)
{
    FParentBackground = value;
    Repaint();
}

// X, Y is the top corner and L the side length. Corners run from the top down the left side and
// back up the right; DrawPentacle relies on that order. With L = 34 the offsets are 27, 19 and 52.
TPent CStandardIcon::MakePent(int X, int Y, int L)
{
    const int dx1 = trunc(L * 0.809);
    const int dy1 = trunc(L * 0.588);
    const int dy2 = trunc(L * 3.078 / 2);
    return {plat::TPoint(X, Y), plat::TPoint(X - dx1, Y + dy1), plat::TPoint(X - L / 2, Y + dy2),
            plat::TPoint(X + L / 2, Y + dy2), plat::TPoint(X + dx1, Y + dy1)};
}

void CStandardIcon::DrawPentacle(plat::Canvas& Canvas, const TPent& Pent)
{
    Canvas.MoveTo(Pent[0].X, Pent[0].Y);
    // Joining every second corner makes the five crossing lines of a star; going round in order
    // would give a plain pentagon.
    for (const int corner : {2, 4, 1, 3, 0})
        Canvas.LineTo(Pent[corner].X, Pent[corner].Y);
}

void CStandardIcon::MakeStar(plat::Canvas& Canvas, int cX, int cY, int size, plat::TColor Colour, int bordersize,
                             plat::TColor bordercolor)
{
    const auto fillStar = [&Canvas](const TPent& pent, plat::TColor color) {
        Canvas.BeginPath();
        DrawPentacle(Canvas, pent);
        Canvas.EndPath();
        Canvas.Brush().SetColor(color);
        Canvas.FillPath();
    };
    fillStar(MakePent(cX, cY, size), bordersize != 0 ? bordercolor : Colour);
    // The border is the rim of the larger star left showing around a smaller one. At 60 by 60 the
    // sizes are 34 and 31, and the inner star starts 2 pixels lower so that the rim shows at the
    // top too.
    if (bordersize != 0)
        fillStar(MakePent(cX, cY + trunc(bordersize / 1.2), size - bordersize), Colour);
}

bool CStandardIcon::keepSquare()
{
    // Shrinks the longer side to the shorter one. The result comes from reading the size back, so
    // if the resize has no effect Paint carries on drawing instead of repainting again and again.
    const int w = Width(), h = Height();
    if (w < h)
        SetHeight(w);
    else
        SetWidth(h);
    return Width() != w || Height() != h;
}

void CStandardIcon::Paint()
{
    plat::CustomControl::Paint();
    if (FProport && keepSquare()) {
        // The picture still has the old size: paint again at the new one.
        Repaint();
        return;
    }
    if (!Visible())
        return;
    paintBackground();

    const int W = Width(), H = Height();
    // FWidth is a percentage of the width: 10 at a width of 60 gives a 6 pixel pen.
    const int pw = FWidth * W / 100;
    switch (FIcon) {
    case ciconCheckmark:
        paintDisc(0x16F900, 0x00E900, pw);
        paintTick(pw);
        break;
    case ciconError:
        paintDisc(0x030085, 0x240EFF, pw);
        paintCross(pw);
        break;
    case ciconQuestion:
        paintDisc(0xFF1100, 0xFF3E13, pw);
        paintCentredGlyph(QStringLiteral("?"), trunc(std::min(W, H) / 1.8), plat::clWhite, H / 2);
        break;
    case ciconInformation:
        paintDisc(0xFF1100, 0xFF3E13, pw);
        paintCentredGlyph(QStringLiteral("i"), trunc(std::min(W, H) / 1.8), plat::clWhite, H / 2);
        break;
    case ciconWarning:
        paintTriangle(pw);
        paintCentredGlyph(QStringLiteral("!"), trunc(std::min(W, H) / 2.4), plat::clBlack, trunc(H / 1.7));
        break;
    case ciconStar:
        // The border is H / 20, so below a height of 20 it becomes 0 and MakeStar draws a single
        // star without a rim.
        MakeStar(GetCanvas(), W / 2, H / 15, trunc(W / 1.75), plat::clYellow, H / 20, 0x01BAF8);
        break;
    case ciconNone:
        break;
    }
}

void CStandardIcon::paintBackground()
{
    if (FParentBackground)
        return;
    plat::Canvas& canvas = GetCanvas();
    canvas.Brush().SetColor(plat::StyleSystemColor(Color()));
    canvas.FillRect(canvas.ClipRect());
}

void CStandardIcon::paintDisc(plat::TColor pen, plat::TColor brush, int pw)
{
    plat::Canvas& canvas = GetCanvas();
    const int W = Width(), H = Height();
    canvas.Pen().SetColor(pen);
    canvas.Pen().SetWidth(pw);
    canvas.Brush().SetColor(brush);
    // The inset of half the pen width keeps the outline's outer half inside the control: a 6 pixel
    // pen at 60 by 60 gives an ellipse from 3 to 57.
    canvas.Ellipse(pw / 2, pw / 2, W - pw / 2, H - pw / 2);
}

void CStandardIcon::paintTick(int pw)
{
    plat::Canvas& canvas = GetCanvas();
    const int W = Width(), H = Height();
    canvas.Pen().SetColor(plat::clWhite);
    canvas.Pen().SetWidth(pw);
    canvas.MoveTo(trunc(W / 4.9), trunc(H / 1.9));
    canvas.LineTo(trunc(W / 2.5), trunc(H / 1.4));
    canvas.LineTo(trunc(W / 1.35), trunc(H / 3.6));
}

void CStandardIcon::paintCross(int pw)
{
    plat::Canvas& canvas = GetCanvas();
    const int W = Width(), H = Height();
    canvas.Pen().SetColor(plat::clWhite);
    canvas.Pen().SetWidth(pw);
    canvas.MoveTo(trunc(W / 3.0), trunc(H / 3.0));
    // Subtracting the truncated third from the full size keeps both margins equal: at a width of
    // 61 the arms run from 20 to 41.
    canvas.LineTo(W - trunc(W / 3.0), H - trunc(H / 3.0));
    canvas.MoveTo(W - trunc(W / 3.0), trunc(H / 3.0));
    canvas.LineTo(trunc(W / 3.0), H - trunc(H / 3.0));
}

void CStandardIcon::paintCentredGlyph(const QString& glyph, int size, plat::TColor color, int centreY)
{
    plat::Canvas& canvas = GetCanvas();
    // The font has to be set before the text is measured below, as the centring depends on its
    // size.
    canvas.Font() = plat::TFont(QStringLiteral("Segoe UI"), size, color, {plat::fsBold});
    // A clear brush keeps the text's background box from covering the shape already painted.
    canvas.Brush().SetStyle(plat::bsClear);
    canvas.TextOut(Width() / 2 - canvas.TextWidth(glyph) / 2, centreY - canvas.TextHeight(glyph) / 2, glyph);
}

void CStandardIcon::paintTriangle(int pw)
{
    plat::Canvas& canvas = GetCanvas();
    const int W = Width(), H = Height();
    canvas.Pen().SetColor(plat::clBlack);
    canvas.Pen().SetWidth(pw);
    canvas.Brush().SetColor(0x00F6FF);
    canvas.Polygon({plat::TPoint(W / 2, pw / 2), plat::TPoint(pw / 2, H - pw / 2), plat::TPoint(W - pw / 2, H - pw / 2)});
}

}  // namespace kiv
