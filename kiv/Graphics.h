#pragma once

// Drawing arithmetic the kit's controls share: the rounded rectangle and its rounded-corner
// copy, a column-by-column gradient, the largest font that fits, the placement of a picture
// for the draw modes, and two point helpers. Everything here is stateless.
//
// Rounding words: round takes halves to the even neighbour, trunc drops the fraction, div
// truncates towards zero.

#include "platform/Canvas.h"
#include "platform/Color.h"
#include "platform/Graphic.h"
#include "platform/Types.h"

#include <QImage>
#include <QList>
#include <QString>

#include <array>

namespace plat {
class Bitmap;
}

namespace kiv {

struct TRoundRect {
    plat::TRect Rect;
    int RoundY = 0;  // full height of the corner ellipse
    int RoundX = 0;  // full width of the corner ellipse

    TRoundRect() = default;
    TRoundRect(const plat::TRect& SRect, int RndX, int RndY) : Rect(SRect), RoundY(RndY), RoundX(RndX) {}
    TRoundRect(int Left, int Top, int Right, int Bottom, int RndX, int RndY)
        : TRoundRect(plat::TRect(Left, Top, Right, Bottom), RndX, RndY)
    {
    }

    int Left() const { return Rect.Left; }
    int Top() const { return Rect.Top; }
    int Right() const { return Rect.Right; }
    int Bottom() const { return Rect.Bottom; }
    int Width() const { return Rect.Width(); }
    int Height() const { return Rect.Height(); }
    void SetXYRoundness(int Value) { RoundX = RoundY = Value; }
};

TRoundRect RoundRect(const plat::TRect& SRect, int RndX, int RndY);

struct TLine {
    plat::TPoint Point1;
    plat::TPoint Point2;
};

// The corners of a five-pointed star.
using TPent = std::array<plat::TPoint, 5>;

enum TDrawMode : quint8 { dmFill, dmFit, dmStretch, dmCenter, dmCenterFill, dmCenterFit, dmNormal, dmTile };

// One stretching copy of CopyRoundRect: the source rectangle and where it lands.
struct TRoundRectStrip {
    plat::TRect Source;
    plat::TRect Dest;
};

// The copies CopyRoundRect makes, in order: the two-row strips of the upper and the lower
// sweep along the corner arcs, then the middle band. Empty when there is nothing to copy.
QList<TRoundRectStrip> CopyRoundRectStrips(const TRoundRect& FromRect, const plat::TRect& DestRect, int shrinkborder);

// Copies the inside of the rounded rectangle of FromCanvas onto DestCanvas, scaled into
// DestRect; destination pixels outside the rounded shape stay as they are.
void CopyRoundRect(const plat::Canvas& FromCanvas, TRoundRect FromRect, plat::Canvas& DestCanvas,
                   plat::TRect DestRect, int shrinkborder);

// CopyRoundRect of `Rect` from a bitmap drawn like DestCanvas (same scale and phase) onto the
// same place: at a scale other than 1 the strips are found in image pixels, so the rounded
// edge steps by screen pixels instead of whole units. At scale 1 it is CopyRoundRect.
void CopyRoundRectAtDevice(plat::Bitmap& From, plat::Canvas& DestCanvas, const plat::TRect& Rect, int RndX, int RndY,
                           int shrinkborder);
// Its strips, in image pixels of a picture drawn like `like`, counted from Rect's first pixel.
QList<TRoundRectStrip> CopyRoundRectStripsAtDevice(const plat::Canvas& like, const plat::TRect& Rect, int RndX,
                                                   int RndY, int shrinkborder);
// What it draws: the shape cut out of From's pixels of Rect, transparent around it (premultiplied).
QImage RoundRectCutOut(plat::Bitmap& From, const plat::Canvas& like, const plat::TRect& Rect, int RndX, int RndY,
                       int shrinkborder);

// A left-to-right gradient, one vertical line per column; the pen keeps the last column's
// colour.
void GradHorizontal(plat::Canvas& Canvas, const plat::TRect& Rect, plat::TColor FromColor, plat::TColor ToColor);

// The largest whole point size at which Text fits into MaxWidth x MaxHeight, left set on the
// canvas font; 0 (font untouched) for an empty text, at least 1 otherwise.
int GetMaxFontSize(plat::Canvas& Canvas, const QString& Text, int MaxWidth, int MaxHeight);

// Where a graphic goes inside Rect for a draw mode. A null Image gives an empty rectangle; an
// image of zero width or height raises plat::EZeroDivide in the fill and fit modes.
plat::TRect GetDrawModeRect(const plat::TRect& Rect, const plat::Graphic* Image, TDrawMode DrawMode);

double DistancePoints(double XPos, double YPos, double X, double Y);

// Turns APoint about ACenter by ARotateDegree degrees, clockwise on screen. ACustomRadius -1
// takes the points' distance; any radius gives the same point. A zero radius (the point on
// the centre, or given as 0) turns the point without scaling through the radius.
plat::TPoint RotatePointAroundPoint(plat::TPoint APoint, plat::TPoint ACenter, double ARotateDegree,
                                    double ACustomRadius = -1);

}  // namespace kiv
