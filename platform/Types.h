/*
 * Integer points and rectangles for pixel geometry, with conversions to and from their Qt
 * counterparts. A rectangle holds its four edges rather than a size, so widths and heights are
 * worked out on demand and nothing checks that the edges are in order. The conversions from Qt are
 * explicit, while the other constructors also serve braced returns.
 */
#pragma once

// Geometry of the original platform: rectangles whose right and bottom edges are exclusive.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace plat {

struct TPoint {
    int X = 0;
    int Y = 0;

    constexpr TPoint() = default;
    constexpr TPoint(int x, int y) : X(x), Y(y) {}
    explicit TPoint(const QPoint& p) : X(p.x()), Y(p.y()) {}

    QPoint toQPoint() const { return {X, Y}; }
    friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;   // exclusive
    int Bottom = 0;  // exclusive

    constexpr TRect() = default;
    constexpr TRect(int left, int top, int right, int bottom) : Left(left), Top(top), Right(right), Bottom(bottom) {}
    constexpr TRect(TPoint topLeft, TPoint bottomRight)
        : Left(topLeft.X), Top(topLeft.Y), Right(bottomRight.X), Bottom(bottomRight.Y) {}
    // QRect::right() is left + width - 1, so the edge is built from the width: left 10 and width 5
    // give Right 15, where right() would say 14.
    explicit TRect(const QRect& r) : Left(r.left()), Top(r.top()), Right(r.left() + r.width()), Bottom(r.top() + r.height()) {}

    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    constexpr TPoint TopLeft() const { return {Left, Top}; }
    constexpr TPoint BottomRight() const { return {Right, Bottom}; }
    // Reversed edges count as empty too, although Width() or Height() is then negative.
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }

    // Qt rectangle covering the same pixels.
    QRect toQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

constexpr TRect Rect(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }
// Takes a size where Rect takes edges: Bounds(10, 20, 30, 40) ends at 40, 60.
constexpr TRect Bounds(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

}  // namespace plat
