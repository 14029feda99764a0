#pragma once

// A drawing surface with the original platform's semantics, over a QImage:
// - rectangles are exclusive on the right and bottom; FillRect fills Left..Right-1,
//   Top..Bottom-1;
// - Rectangle, RoundRect, Ellipse and Polygon fill with the brush and outline with the pen
//   along the same bounds: a 1-pixel outline covers columns Left..Right-1 and rows
//   Top..Bottom-1; a solid pen of width w is centred on that outline, covering w div 2 pixels
//   outward and (w - 1) div 2 inward (an inside-frame pen keeps all w pixels inside); corners
//   are given as the full ellipse width and height; pen width 0 paints as width 1;
// - lines do not paint their end point; wide pens have round ends and are centred on the
//   1-pixel line the same way (w div 2 pixels above or left of it);
// - nothing is anti-aliased except text and the smooth operations (DrawSmooth);
// - TextOut puts the top-left of the text cell at (x, y) and, with a solid brush, fills the
//   cell with the brush colour first.
// Pixels are tested at their centres: a pixel belongs to a shape when its centre lies inside.
//
// Coordinates, pen widths and font sizes are design units at 96 dpi. The image's device pixel
// ratio says how many of its pixels make one unit: at 1 the rules above hold pixel for pixel;
// at another ratio they hold in units, every edge rounded to a whole image pixel (a 1-unit
// pen at 2 is 2 pixels wide, and a fill meets its outline without a gap), and text, glyphs
// and smooth pictures are drawn at the image's own resolution.
//
// The image must be RGB32, ARGB32, ARGB32_Premultiplied or BGR888 (the formats of Bitmap and
// CustomControl). One QPainter stays open on it while the canvas is in use; whoever resizes or
// replaces the image, or hands out a copy of it, calls ReleasePainter() first.

#include "platform/Color.h"
#include "platform/Fonts.h"
#include "platform/Types.h"

#include <QImage>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QTransform>
#include <QSize>

#include <memory>
#include <vector>

namespace plat {

class Graphic;

enum TPenStyle : quint8 { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TBrushStyle : quint8 { bsSolid, bsClear };

class TPen {
public:
    TColor Color() const { return color_; }
    void SetColor(TColor color) { color_ = color; }
    int Width() const { return width_; }
    void SetWidth(int width) { width_ = width; }
    TPenStyle Style() const { return style_; }
    void SetStyle(TPenStyle style) { style_ = style; }

private:
    TColor color_ = clBlack;
    int width_ = 1;
    TPenStyle style_ = psSolid;
};

class TBrush {
public:
    TColor Color() const { return color_; }
    // As on the original platform, giving a clear brush a colour makes it solid again.
    void SetColor(TColor color)
    {
        color_ = color;
        if (style_ == bsClear)
            style_ = bsSolid;
    }
    TBrushStyle Style() const { return style_; }
    void SetStyle(TBrushStyle style) { style_ = style; }

private:
    TColor color_ = clWhite;
    TBrushStyle style_ = bsSolid;
};

class Canvas {
public:
    explicit Canvas(QImage* image = nullptr);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Points the canvas at another image (or none); pen, brush and font stay.
    void SetImage(QImage* image);
    // Ends the open painter, if any. Drawing afterwards opens a new one.
    void ReleasePainter();

    TPen& Pen() { return pen_; }
    const TPen& Pen() const { return pen_; }
    TBrush& Brush() { return brush_; }
    const TBrush& Brush() const { return brush_; }
    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }
    TPoint PenPos() const { return penPos_; }
    void SetPenPos(TPoint pos) { penPos_ = pos; }

    void FillRect(const TRect& rect);
    void Rectangle(int left, int top, int right, int bottom);
    void Rectangle(const TRect& rect) { Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom); }
    void RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
    void RoundRect(const TRect& rect, int ellipseWidth, int ellipseHeight)
    {
        RoundRect(rect.Left, rect.Top, rect.Right, rect.Bottom, ellipseWidth, ellipseHeight);
    }
    void Ellipse(int left, int top, int right, int bottom);
    void Ellipse(const TRect& rect) { Ellipse(rect.Left, rect.Top, rect.Right, rect.Bottom); }
    // Filled with the alternate (even-odd) rule, the original's default.
    void Polygon(const QList<TPoint>& points);
    // Lines through the points; the last point is not painted. PenPos is not used.
    void Polyline(const QList<TPoint>& points);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);

    // Leaves PenPos at (x + text width, y), as the original does.
    void TextOut(int x, int y, const QString& text);
    QSize TextExtent(const QString& text);
    int TextWidth(const QString& text);
    int TextHeight(const QString& text);

    // Copies `sourceRect` of `source` into `dest`, stretching with nearest-pixel sampling and
    // replacing the destination pixels (alpha included). Rectangles of opposite orientation
    // mirror. Destination pixels whose sample falls outside the source image are left alone.
    void CopyRect(const TRect& dest, const Canvas& source, const TRect& sourceRect);

    // Draws a graphic at its natural size or stretched into `rect` (nearest pixel), honouring
    // its alpha and a bitmap's transparent colour.
    void Draw(int x, int y, const Graphic& graphic);
    void StretchDraw(const TRect& rect, const Graphic& graphic);
    // The smooth drawing: bilinear scaling (area-averaged when `highQuality` shrinks a lot),
    // a constant opacity (255 = opaque), and samples beyond the image's border taken from its
    // mirrored edge with `edgeFill` or transparent without it. A bitmap's transparent colour
    // does not apply.
    void DrawSmooth(const TRect& dest, const Graphic& graphic, quint8 opacity, bool highQuality, bool edgeFill);
    // Draws an image stretched into `dest` (nearest pixel) with a constant opacity; the image's
    // format decides how its alpha counts (RGB32 is opaque).
    void DrawImage(const TRect& dest, const QImage& image, quint8 opacity = 255);

    // While a path is open, MoveTo, LineTo and Polygon record into it instead of drawing.
    void BeginPath();
    void EndPath();
    // Fills the recorded figures with the brush using the winding rule and forgets the path.
    void FillPath();

    // The colour of a pixel (0xFFFFFFFF outside the image), and setting one to an opaque colour.
    TColor Pixels(int x, int y) const;
    void SetPixels(int x, int y, TColor color);

    // The area drawing reaches: the whole image, in units.
    TRect ClipRect() const;

    // Image pixels per design unit (the image's device pixel ratio; 1 without an image).
    double Scale() const;
    // The fraction of a pixel (-0.5 to 0.5 each way) by which the image's origin lies off the
    // screen's pixel grid, when unit 0 sits between screen pixels: units are rounded to the
    // screen's pixel edges, so neighbouring controls meet without seams. Zero by default.
    QPointF Phase() const { return phase_; }
    void SetPhase(QPointF phase);
    // The image pixels a rectangle in units covers: each edge on its nearest pixel edge.
    TRect ToDevice(const TRect& rect) const;

private:
    struct Span {
        int From;
        int To;  // exclusive
    };

    bool drawable() const;
    QPainter& painter();
    void fillSpan(int y, int from, int to, quint32 argb);
    void fillDeviceRect(const TRect& deviceRect, quint32 argb);
    int toDeviceX(double units) const;
    int toDeviceY(double units) const;
    QTransform unitTransform() const;
    void scaledThinLine(TPoint from, TPoint to, quint32 argb);
    void fillShape(const TRect& bounds, double radiusX, double radiusY);
    void thinLine(TPoint from, TPoint to, quint32 argb);
    void wideLine(TPoint from, TPoint to);
    void outlineInside(const QPainterPath& shape);
    const FontRenderer& renderer();

    QImage* image_;
    QPainter painter_;
    TPen pen_;
    TBrush brush_;
    TFont font_;
    TPoint penPos_;
    QPointF phase_;
    bool pathOpen_ = false;
    QPainterPath path_;
    std::unique_ptr<FontRenderer> renderer_;
    // CopyRect's working memory, kept between calls so copying does not allocate.
    std::vector<uchar> scratch_;  // the source when copying within one image
    std::vector<int> columns_;    // the source column of each destination column
};

}  // namespace plat
