#include "platform/Canvas.h"

#include "platform/Graphic.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plat {

namespace {

quint32 opaqueArgb(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return 0xFF000000u | (quint32(GetRValue(rgb)) << 16) | (quint32(GetGValue(rgb)) << 8) | GetBValue(rgb);
}

QColor opaqueColor(TColor color)
{
    return QColor::fromRgb(opaqueArgb(color));
}

TRect normalized(const TRect& r)
{
    return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right), std::max(r.Top, r.Bottom)};
}

// Straight (not premultiplied) ARGB of one pixel, and storing one, for the canvas formats.
inline quint32 fetchPixel(const uchar* line, int x, QImage::Format format)
{
    switch (format) {
    case QImage::Format_BGR888: {
        const uchar* p = line + 3 * x;
        return 0xFF000000u | (quint32(p[2]) << 16) | (quint32(p[1]) << 8) | p[0];
    }
    case QImage::Format_ARGB32_Premultiplied:
        return qUnpremultiply(reinterpret_cast<const quint32*>(line)[x]);
    case QImage::Format_ARGB32:
        return reinterpret_cast<const quint32*>(line)[x];
    default:
        return reinterpret_cast<const quint32*>(line)[x] | 0xFF000000u;
    }
}

inline void storePixel(uchar* line, int x, quint32 argb, QImage::Format format)
{
    switch (format) {
    case QImage::Format_BGR888: {
        uchar* p = line + 3 * x;
        p[0] = uchar(argb);
        p[1] = uchar(argb >> 8);
        p[2] = uchar(argb >> 16);
        break;
    }
    case QImage::Format_ARGB32_Premultiplied:
        reinterpret_cast<quint32*>(line)[x] = qPremultiply(argb);
        break;
    case QImage::Format_ARGB32:
        reinterpret_cast<quint32*>(line)[x] = argb;
        break;
    default:
        reinterpret_cast<quint32*>(line)[x] = argb | 0xFF000000u;
        break;
    }
}

// Copies one destination row through a column table: columns[i] is the source column for
// destination pixel x0 + i, or -1 to leave that pixel alone. One instance per pair of formats
// keeps the format decisions out of the pixel loop.
using RowCopy = void (*)(uchar* to, int x0, const uchar* from, const int* columns, int count);

template <QImage::Format S, QImage::Format D>
void copyRow(uchar* to, int x0, const uchar* from, const int* columns, int count)
{
    for (int i = 0; i < count; ++i) {
        const int sx = columns[i];
        if (sx < 0)
            continue;
        if constexpr (S == D && S != QImage::Format_BGR888)
            reinterpret_cast<quint32*>(to)[x0 + i] = reinterpret_cast<const quint32*>(from)[sx];
        else if constexpr (S == QImage::Format_RGB32 && D != QImage::Format_BGR888)
            reinterpret_cast<quint32*>(to)[x0 + i] = reinterpret_cast<const quint32*>(from)[sx] | 0xFF000000u;
        else
            storePixel(to, x0 + i, fetchPixel(from, sx, S), D);
    }
}

template <QImage::Format S>
RowCopy rowCopyInto(QImage::Format dest)
{
    switch (dest) {
    case QImage::Format_BGR888:
        return &copyRow<S, QImage::Format_BGR888>;
    case QImage::Format_ARGB32:
        return &copyRow<S, QImage::Format_ARGB32>;
    case QImage::Format_ARGB32_Premultiplied:
        return &copyRow<S, QImage::Format_ARGB32_Premultiplied>;
    default:
        return &copyRow<S, QImage::Format_RGB32>;
    }
}

RowCopy rowCopyFor(QImage::Format source, QImage::Format dest)
{
    switch (source) {
    case QImage::Format_BGR888:
        return rowCopyInto<QImage::Format_BGR888>(dest);
    case QImage::Format_ARGB32:
        return rowCopyInto<QImage::Format_ARGB32>(dest);
    case QImage::Format_ARGB32_Premultiplied:
        return rowCopyInto<QImage::Format_ARGB32_Premultiplied>(dest);
    default:
        return rowCopyInto<QImage::Format_RGB32>(dest);
    }
}

// Columns [From, To) of row y inside the rounded rectangle (l, t, r, b) whose corners are
// quarter ellipses with radii rx, ry; a pixel is inside when its centre is strictly inside,
// which keeps every shape symmetric.
struct RowSpan {
    int From;
    int To;
    bool Empty() const { return To <= From; }
};

RowSpan shapeRow(double l, double t, double r, double b, double rx, double ry, int y)
{
    const double yc = y + 0.5;
    if (!(yc > t && yc < b) || !(r > l))
        return {0, 0};
    double inset = 0;
    if (rx > 0 && ry > 0) {
        double dy = 0;
        if (yc < t + ry)
            dy = t + ry - yc;
        else if (yc > b - ry)
            dy = yc - (b - ry);
        if (dy > 0) {
            const double k = dy / ry;
            inset = rx * (1.0 - std::sqrt(std::max(0.0, 1.0 - k * k)));
        }
    }
    const int from = int(std::floor(l + inset - 0.5)) + 1;
    const int to = int(std::ceil(r - inset - 0.5));
    return {from, std::max(from, to)};
}

// On/off run lengths of the styled thin pens; empty for a solid line.
QList<int> dashPattern(TPenStyle style)
{
    switch (style) {
    case psDash:
        return {18, 6};
    case psDot:
        return {3, 3};
    case psDashDot:
        return {9, 6, 3, 6};
    case psDashDotDot:
        return {9, 3, 3, 3, 3, 3};
    default:
        return {};
    }
}

QPointF pixelCentre(TPoint p)
{
    return QPointF(p.X + 0.5, p.Y + 0.5);
}

// Where a wide pen's centre line runs for a line through pixel p: an odd width is centred on
// the pixel, an even one on its top-left corner, so it covers w div 2 pixels above and left
// of the 1-pixel line and (w - 1) div 2 below and right of it.
QPointF penCentre(TPoint p, int width)
{
    return width % 2 ? pixelCentre(p) : QPointF(p.X, p.Y);
}

// How far a solid pen of width w reaches outward of the 1-pixel outline: w div 2, as on the
// original platform, so a figure inset by that much touches the edge. The inside-frame pen and
// a 1-pixel pen stay within the bounds.
int outwardReach(const TPen& pen)
{
    if (pen.Style() == psClear || pen.Style() == psInsideFrame)
        return 0;
    return std::max(1, pen.Width()) / 2;
}

}  // namespace

Canvas::Canvas(QImage* image) : image_(image) {}

Canvas::~Canvas()
{
    ReleasePainter();
}

void Canvas::SetImage(QImage* image)
{
    ReleasePainter();
    image_ = image;
}

void Canvas::ReleasePainter()
{
    if (painter_.isActive())
        painter_.end();
}

bool Canvas::drawable() const
{
    return image_ && !image_->isNull();
}

QPainter& Canvas::painter()
{
    if (!painter_.isActive()) {
        painter_.begin(image_);
        if (!phase_.isNull())
            painter_.setWorldTransform(unitTransform());
        painter_.setRenderHint(QPainter::Antialiasing, false);
        painter_.setRenderHint(QPainter::TextAntialiasing, true);
    }
    return painter_;
}

// Direct writes are safe while the painter is open: the painter detached the image when it
// began, and nobody shares the image while it is open (see ReleasePainter).
void Canvas::fillSpan(int y, int from, int to, quint32 argb)
{
    if (y < 0 || y >= image_->height())
        return;
    from = std::max(from, 0);
    to = std::min(to, image_->width());
    if (to <= from)
        return;
    uchar* line = image_->scanLine(y);
    if (image_->format() == QImage::Format_BGR888) {
        for (int x = from; x < to; ++x)
            storePixel(line, x, argb, QImage::Format_BGR888);
    } else {
        std::fill(reinterpret_cast<quint32*>(line) + from, reinterpret_cast<quint32*>(line) + to, argb);
    }
}

void Canvas::fillDeviceRect(const TRect& deviceRect, quint32 argb)
{
    const int top = std::max(deviceRect.Top, 0), bottom = std::min(deviceRect.Bottom, image_->height());
    for (int y = top; y < bottom; ++y)
        fillSpan(y, deviceRect.Left, deviceRect.Right, argb);
}

double Canvas::Scale() const
{
    return drawable() ? image_->devicePixelRatio() : 1.0;
}

void Canvas::SetPhase(QPointF phase)
{
    ReleasePainter();
    phase_ = phase;
}

int Canvas::toDeviceX(double units) const
{
    return int(std::floor(units * Scale() + phase_.x() + 0.5));
}

int Canvas::toDeviceY(double units) const
{
    return int(std::floor(units * Scale() + phase_.y() + 0.5));
}

TRect Canvas::ToDevice(const TRect& rect) const
{
    if (Scale() == 1.0)
        return rect;
    return {toDeviceX(rect.Left), toDeviceY(rect.Top), toDeviceX(rect.Right), toDeviceY(rect.Bottom)};
}

// The painter draws in units: the image's ratio scales, and the phase moves by the same
// fraction of a pixel the fills are rounded with.
QTransform Canvas::unitTransform() const
{
    const double scale = Scale();
    return QTransform::fromTranslate(phase_.x() / scale, phase_.y() / scale);
}

void Canvas::FillRect(const TRect& rect)
{
    if (!drawable() || brush_.Style() == bsClear || rect.IsEmpty())
        return;
    fillDeviceRect(ToDevice(rect), opaqueArgb(brush_.Color()));
}

void Canvas::fillShape(const TRect& bounds, double rx, double ry)
{
    if (!drawable() || bounds.IsEmpty())
        return;
    const bool withPen = pen_.Style() != psClear;
    const bool withBrush = brush_.Style() != bsClear;
    if (!withPen && !withBrush)
        return;
    const int w = withPen ? std::max(1, pen_.Width()) : 0;
    const int out = outwardReach(pen_);
    const quint32 penArgb = opaqueArgb(pen_.Color());
    const quint32 brushArgb = opaqueArgb(brush_.Color());

    // The pen covers the outer w units of the figure grown by its outward reach. The edges
    // are worked out in units and rounded to whole image pixels, so the pen's inner edge is
    // exactly where the fill begins.
    const double ul = bounds.Left - out, ut = bounds.Top - out, ur = bounds.Right + out, ub = bounds.Bottom + out;
    if (rx > 0 && ry > 0) {
        rx += out;
        ry += out;
    }
    double irx = std::max(0.0, rx - w), iry = std::max(0.0, ry - w);
    const double scale = Scale();
    rx *= scale;
    ry *= scale;
    irx *= scale;
    iry *= scale;
    const double l = toDeviceX(ul), t = toDeviceY(ut), r = toDeviceX(ur), b = toDeviceY(ub);
    const double il = toDeviceX(ul + w), it = toDeviceY(ut + w), ir = toDeviceX(ur - w), ib = toDeviceY(ub - w);
    const int firstRow = std::max(int(t), 0);
    const int lastRow = std::min(int(b), image_->height());
    for (int y = firstRow; y < lastRow; ++y) {
        const RowSpan outer = shapeRow(l, t, r, b, rx, ry, y);
        if (outer.Empty())
            continue;
        if (!withPen) {
            fillSpan(y, outer.From, outer.To, brushArgb);
            continue;
        }
        const RowSpan inner = shapeRow(il, it, ir, ib, irx, iry, y);
        if (inner.Empty()) {
            fillSpan(y, outer.From, outer.To, penArgb);
            continue;
        }
        fillSpan(y, outer.From, inner.From, penArgb);
        fillSpan(y, inner.To, outer.To, penArgb);
        if (withBrush)
            fillSpan(y, inner.From, inner.To, brushArgb);
    }
}

void Canvas::Rectangle(int left, int top, int right, int bottom)
{
    fillShape(normalized({left, top, right, bottom}), 0, 0);
}

void Canvas::RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    const TRect bounds = normalized({left, top, right, bottom});
    const int ew = std::clamp(ellipseWidth, 0, bounds.Width());
    const int eh = std::clamp(ellipseHeight, 0, bounds.Height());
    fillShape(bounds, ew / 2.0, eh / 2.0);
}

void Canvas::Ellipse(int left, int top, int right, int bottom)
{
    const TRect bounds = normalized({left, top, right, bottom});
    fillShape(bounds, bounds.Width() / 2.0, bounds.Height() / 2.0);
}

void Canvas::outlineInside(const QPainterPath& shape)
{
    // The 1-pixel outline is the row of pixels just inside the edge. A wider pen reaches
    // w div 2 pixels outward of it and (w - 1) div 2 inward: a stroke of twice the inward
    // depth clipped to the shape, and one of twice the outward reach clipped to its outside.
    QPainter& p = painter();
    const int w = std::max(1, pen_.Width());
    const int out = outwardReach(pen_);
    const int in = w - out;
    const QColor color = opaqueColor(pen_.Color());
    p.setClipPath(shape);
    p.strokePath(shape, QPen(color, 2 * in, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    if (out > 0) {
        QPainterPath outside;
        outside.addRect(shape.boundingRect().adjusted(-2 * out - 1, -2 * out - 1, 2 * out + 1, 2 * out + 1));
        p.setClipPath(outside.subtracted(shape));
        p.strokePath(shape, QPen(color, 2 * out, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    }
    p.setClipping(false);
}

void Canvas::Polygon(const QList<TPoint>& points)
{
    QPolygonF polygon;
    polygon.reserve(points.size());
    for (const TPoint& pt : points)
        polygon << QPointF(pt.X, pt.Y);
    if (pathOpen_) {
        path_.addPolygon(polygon);
        path_.closeSubpath();
        return;
    }
    if (points.size() < 2 || !drawable())
        return;
    QPainterPath shape;
    shape.setFillRule(Qt::OddEvenFill);
    shape.addPolygon(polygon);
    shape.closeSubpath();
    if (brush_.Style() != bsClear)
        painter().fillPath(shape, opaqueColor(brush_.Color()));
    if (pen_.Style() != psClear)
        outlineInside(shape);
}

// A 1-unit solid line at a ratio other than 1: the band the 1-pixel line covers at 1, in units
// (one unit across the main direction, from the start pixel's near edge to the end pixel's
// near edge, so the end point stays unpainted), filled pixel by pixel at the image's ratio.
void Canvas::scaledThinLine(TPoint from, TPoint to, quint32 argb)
{
    const int dx = to.X - from.X, dy = to.Y - from.Y;
    if (dx == 0 && dy == 0)
        return;
    const double scale = Scale();
    const bool alongX = std::abs(dx) >= std::abs(dy);
    // Main axis a, cross axis c; the line's centre runs through the pixel centres.
    const int a0 = alongX ? from.X : from.Y, a1 = alongX ? to.X : to.Y;
    const int c0 = alongX ? from.Y : from.X;
    const double slope = alongX ? double(dy) / dx : double(dx) / dy;
    const int near0 = a1 > a0 ? a0 : a0 + 1, near1 = a1 > a0 ? a1 : a1 + 1;
    const double phaseA = alongX ? phase_.x() : phase_.y(), phaseC = alongX ? phase_.y() : phase_.x();
    const auto toDevice = [&](double units) { return int(std::floor(units * scale + phaseA + 0.5)); };
    const int first = toDevice(std::min(near0, near1)), last = toDevice(std::max(near0, near1));
    for (int i = first; i < last; ++i) {
        const double centre = c0 + 0.5 + ((i + 0.5 - phaseA) / scale - (a0 + 0.5)) * slope;
        const int c1 = int(std::ceil((centre - 0.5) * scale + phaseC - 0.5));
        const int c2 = int(std::ceil((centre + 0.5) * scale + phaseC - 0.5));
        if (alongX) {
            for (int c = c1; c < c2; ++c)
                fillSpan(c, i, i + 1, argb);
        } else {
            fillSpan(i, c1, c2, argb);
        }
    }
}

void Canvas::thinLine(TPoint from, TPoint to, quint32 argb)
{
    const QList<int> pattern = dashPattern(pen_.Style());
    const bool scaled = Scale() != 1.0;
    if (scaled && pattern.isEmpty()) {
        scaledThinLine(from, to, argb);
        return;
    }
    if (pattern.isEmpty() && from.Y == to.Y) {
        // Horizontal: one span without the end point.
        if (from.X < to.X)
            fillSpan(from.Y, from.X, to.X, argb);
        else
            fillSpan(from.Y, to.X + 1, from.X + 1, argb);
        return;
    }
    const int dx = std::abs(to.X - from.X), sx = from.X < to.X ? 1 : -1;
    const int dy = -std::abs(to.Y - from.Y), sy = from.Y < to.Y ? 1 : -1;
    int err = dx + dy;
    int x = from.X, y = from.Y;
    qsizetype patternIndex = 0;
    int patternLeft = pattern.isEmpty() ? 0 : pattern[0];
    while (x != to.X || y != to.Y) {
        if (patternIndex % 2 == 0) {
            if (scaled)
                fillDeviceRect(ToDevice(TRect(x, y, x + 1, y + 1)), argb);
            else
                fillSpan(y, x, x + 1, argb);
        }
        if (!pattern.isEmpty() && --patternLeft == 0) {
            patternIndex = (patternIndex + 1) % pattern.size();
            patternLeft = pattern[patternIndex];
        }
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void Canvas::wideLine(TPoint from, TPoint to)
{
    if (from == to)
        return;
    QPen pen(opaqueColor(pen_.Color()), pen_.Width(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QPainter& p = painter();
    p.setPen(pen);
    p.drawLine(penCentre(from, pen_.Width()), penCentre(to, pen_.Width()));
}

void Canvas::MoveTo(int x, int y)
{
    penPos_ = {x, y};
    if (pathOpen_)
        path_.moveTo(x, y);
}

void Canvas::LineTo(int x, int y)
{
    const TPoint from = penPos_;
    penPos_ = {x, y};
    if (pathOpen_) {
        if (path_.elementCount() == 0)
            path_.moveTo(from.X, from.Y);
        path_.lineTo(x, y);
        return;
    }
    if (!drawable() || pen_.Style() == psClear)
        return;
    if (pen_.Width() <= 1)
        thinLine(from, {x, y}, opaqueArgb(pen_.Color()));
    else
        wideLine(from, {x, y});
}

void Canvas::Polyline(const QList<TPoint>& points)
{
    if (!drawable() || pen_.Style() == psClear || points.size() < 2)
        return;
    if (pen_.Width() <= 1) {
        const quint32 argb = opaqueArgb(pen_.Color());
        for (qsizetype i = 1; i < points.size(); ++i)
            thinLine(points[i - 1], points[i], argb);
        return;
    }
    QPolygonF line;
    for (const TPoint& pt : points)
        line << penCentre(pt, pen_.Width());
    QPainter& p = painter();
    p.setPen(QPen(opaqueColor(pen_.Color()), pen_.Width(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(line);
}

const FontRenderer& Canvas::renderer()
{
    if (!renderer_ || !renderer_->Renders(font_))
        renderer_ = std::make_unique<FontRenderer>(font_);
    return *renderer_;
}

void Canvas::TextOut(int x, int y, const QString& text)
{
    const FontRenderer& font = renderer();
    const int width = font.Width(text);
    if (drawable() && !text.isEmpty()) {
        if (brush_.Style() != bsClear)
            fillDeviceRect(ToDevice(TRect(x, y, x + width, y + font.LineHeight())), opaqueArgb(brush_.Color()));
        font.Draw(painter(), x, y, text, opaqueColor(font_.Color()));
    }
    penPos_ = {x + width, y};
}

QSize Canvas::TextExtent(const QString& text)
{
    const FontRenderer& font = renderer();
    return {font.Width(text), font.LineHeight()};
}

int Canvas::TextWidth(const QString& text)
{
    return renderer().Width(text);
}

int Canvas::TextHeight(const QString&)
{
    return renderer().LineHeight();
}

void Canvas::CopyRect(const TRect& dest, const Canvas& source, const TRect& sourceRect)
{
    if (!drawable() || !source.drawable())
        return;
    // Each rectangle in its own canvas's units, then in its image's pixels.
    const TRect deviceDest = ToDevice(dest);
    const TRect deviceSource = source.ToDevice(sourceRect);
    const TRect d = normalized(deviceDest);
    const TRect s = normalized(deviceSource);
    if (d.IsEmpty() || s.IsEmpty())
        return;
    const bool flipX = (deviceDest.Right < deviceDest.Left) != (deviceSource.Right < deviceSource.Left);
    const bool flipY = (deviceDest.Bottom < deviceDest.Top) != (deviceSource.Bottom < deviceSource.Top);

    const int x0 = std::max(d.Left, 0), x1 = std::min(d.Right, image_->width());
    const int y0 = std::max(d.Top, 0), y1 = std::min(d.Bottom, image_->height());
    if (x1 <= x0 || y1 <= y0)
        return;

    // The readable part of the source: the source rectangle within its image.
    const QImage& sourceImage = *source.image_;
    const int readLeft = std::max(s.Left, 0), readRight = std::min(s.Right, sourceImage.width());
    const int readTop = std::max(s.Top, 0), readBottom = std::min(s.Bottom, sourceImage.height());
    if (readRight <= readLeft || readBottom <= readTop)
        return;

    const QImage::Format sourceFormat = sourceImage.format();
    const QImage::Format destFormat = image_->format();
    const int sourceBpp = sourceImage.depth() / 8;
    const uchar* readBits = sourceImage.constBits();
    qsizetype readStride = sourceImage.bytesPerLine();
    int originX = 0, originY = 0;  // image coordinates of readBits' first pixel
    if (source.image_ == image_ || source.image_->constBits() == image_->constBits()) {
        // Copying within one image: read from a snapshot so overlapping strips stay right.
        const int w = readRight - readLeft;
        readStride = qsizetype(w) * sourceBpp;
        scratch_.resize(size_t(readStride) * size_t(readBottom - readTop));
        for (int y = readTop; y < readBottom; ++y)
            std::memcpy(scratch_.data() + size_t(y - readTop) * size_t(readStride),
                        sourceImage.constScanLine(y) + qsizetype(readLeft) * sourceBpp, size_t(readStride));
        readBits = scratch_.data();
        originX = readLeft;
        originY = readTop;
    }

    const int dw = d.Width(), dh = d.Height(), sw = s.Width(), sh = s.Height();
    // Nearest pixel: the source column under each destination pixel's centre, stepped
    // without division.
    const int count = x1 - x0;
    const bool contiguous = sourceFormat == destFormat && sw == dw && !flipX;
    if (!contiguous) {
        columns_.resize(size_t(count));
        const qint64 den = 2 * qint64(dw);
        const qint64 num = qint64(2 * (x0 - d.Left) + 1) * sw;
        int column = int(num / den);
        qint64 rest = num % den;
        const qint64 step = 2 * qint64(sw);
        const int whole = int(step / den);
        const qint64 fraction = step % den;
        for (int i = 0; i < count; ++i) {
            const int sx = flipX ? s.Right - 1 - column : s.Left + column;
            columns_[size_t(i)] = sx >= readLeft && sx < readRight ? sx - originX : -1;
            column += whole;
            rest += fraction;
            if (rest >= den) {
                rest -= den;
                ++column;
            }
        }
    }
    const RowCopy copyRow = rowCopyFor(sourceFormat, destFormat);
    for (int y = y0; y < y1; ++y) {
        const int row = y - d.Top;
        int sy = int((qint64(2 * row + 1) * sh) / (2 * qint64(dh)));
        sy = flipY ? s.Bottom - 1 - sy : s.Top + sy;
        if (sy < readTop || sy >= readBottom)
            continue;
        const uchar* from = readBits + qsizetype(sy - originY) * readStride;
        uchar* to = image_->scanLine(y);
        if (contiguous) {
            // Unscaled, same format: one block per row, clipped to what can be read.
            const int a = std::max(x0, readLeft - s.Left + d.Left);
            const int b = std::min(x1, readRight - s.Left + d.Left);
            if (b > a)
                std::memcpy(to + qsizetype(a) * sourceBpp, from + qsizetype(a - d.Left + s.Left - originX) * sourceBpp,
                            size_t(b - a) * size_t(sourceBpp));
            continue;
        }
        copyRow(to, x0, from, columns_.data(), count);
    }
}

void Canvas::Draw(int x, int y, const Graphic& graphic)
{
    graphic.Draw(*this, Bounds(x, y, graphic.Width(), graphic.Height()));
}

void Canvas::StretchDraw(const TRect& rect, const Graphic& graphic)
{
    graphic.Draw(*this, rect);
}

void Canvas::DrawImage(const TRect& dest, const QImage& image, quint8 opacity)
{
    const TRect d = normalized(dest);
    if (!drawable() || image.isNull() || d.IsEmpty() || opacity == 0)
        return;
    QPainter& p = painter();
    p.setOpacity(opacity / 255.0);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const double scale = Scale();
    if (scale == 1.0) {
        p.drawImage(d.toQRect(), image, image.rect());
    } else {
        // In image pixels, onto the pixels the units cover: a picture made at this canvas's
        // scale and phase lands pixel for pixel.
        p.setWorldTransform(QTransform::fromScale(1.0 / scale, 1.0 / scale));
        p.drawImage(normalized(ToDevice(dest)).toQRect(), image, image.rect());
        p.setWorldTransform(unitTransform());
    }
    p.setOpacity(1.0);
}

void Canvas::DrawSmooth(const TRect& dest, const Graphic& graphic, quint8 opacity, bool highQuality, bool edgeFill)
{
    if (!drawable() || graphic.Empty() || normalized(dest).IsEmpty())
        return;
    // Worked in image pixels, so the picture is filtered once, from its own pixels, straight
    // to the resolution it is shown at.
    const TRect d = normalized(ToDevice(dest));
    if (d.IsEmpty())
        return;
    QImage image = graphic.ToImage();
    image.setDevicePixelRatio(1.0);
    if (highQuality && (image.width() > 2 * d.Width() || image.height() > 2 * d.Height()))
        image = image.scaled(d.Width(), d.Height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    QPainter& p = painter();
    const double scale = Scale();
    if (scale != 1.0)
        p.setWorldTransform(QTransform::fromScale(1.0 / scale, 1.0 / scale));  // image pixels
    p.setOpacity(opacity / 255.0);
    if (image.size() == QSize(d.Width(), d.Height())) {
        p.drawImage(d.Left, d.Top, image);
        p.setOpacity(1.0);
        p.setWorldTransform(unitTransform());
        return;
    }
    // One pixel of border around the image: its own edge mirrored, or transparent. The
    // bordered image is mapped so that the image proper covers `dest` exactly, and drawing is
    // clipped to `dest`, so the filter reads the border where it reaches past the edge.
    const int w = image.width(), h = image.height();
    QImage bordered(w + 2, h + 2, QImage::Format_ARGB32_Premultiplied);
    bordered.fill(Qt::transparent);
    {
        QPainter b(&bordered);
        b.setCompositionMode(QPainter::CompositionMode_Source);
        b.drawImage(1, 1, image);
    }
    if (edgeFill) {
        const auto row = [&](int y) { return reinterpret_cast<quint32*>(bordered.scanLine(y)); };
        std::memcpy(row(0), row(1), size_t(w + 2) * 4);
        std::memcpy(row(h + 1), row(h), size_t(w + 2) * 4);
        for (int y = 0; y < h + 2; ++y) {
            row(y)[0] = row(y)[1];
            row(y)[w + 1] = row(y)[w];
        }
    }
    const double scaleX = double(d.Width()) / w, scaleY = double(d.Height()) / h;
    const QRectF target(d.Left - scaleX, d.Top - scaleY, d.Width() + 2 * scaleX, d.Height() + 2 * scaleY);
    p.setClipRect(d.toQRect());
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(target, bordered, QRectF(bordered.rect()));
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setClipping(false);
    p.setOpacity(1.0);
    p.setWorldTransform(unitTransform());
}

void Canvas::BeginPath()
{
    pathOpen_ = true;
    path_ = QPainterPath();
}

void Canvas::EndPath()
{
    pathOpen_ = false;
}

void Canvas::FillPath()
{
    pathOpen_ = false;
    QPainterPath shape = path_;
    path_ = QPainterPath();
    if (!drawable() || brush_.Style() == bsClear || shape.isEmpty())
        return;
    shape.setFillRule(Qt::WindingFill);
    painter().fillPath(shape, opaqueColor(brush_.Color()));
}

TColor Canvas::Pixels(int x, int y) const
{
    if (!drawable())
        return 0xFFFFFFFF;
    // The image pixel under the unit's centre.
    const double scale = Scale();
    if (scale != 1.0) {
        x = int(std::floor((x + 0.5) * scale + phase_.x()));
        y = int(std::floor((y + 0.5) * scale + phase_.y()));
    }
    if (x < 0 || y < 0 || x >= image_->width() || y >= image_->height())
        return 0xFFFFFFFF;
    const quint32 argb = fetchPixel(image_->constScanLine(y), x, image_->format());
    return RGB(quint8(argb >> 16), quint8(argb >> 8), quint8(argb));
}

void Canvas::SetPixels(int x, int y, TColor color)
{
    if (!drawable())
        return;
    fillDeviceRect(ToDevice(TRect(x, y, x + 1, y + 1)), opaqueArgb(color));
}

TRect Canvas::ClipRect() const
{
    if (!drawable())
        return {};
    const double scale = Scale();
    return {0, 0, int(std::lround((image_->width() - phase_.x()) / scale)),
            int(std::lround((image_->height() - phase_.y()) / scale))};
}

}  // namespace plat
