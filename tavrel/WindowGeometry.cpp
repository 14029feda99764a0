#include "tavrel/WindowGeometry.h"

#include <limits>

namespace tavrel {

namespace {

// Enough of the strip to take hold of with the mouse.
constexpr int MinimumGrab = 40;

qint64 distanceSquared(const QRect& a, const QRect& b)
{
    const qint64 dx = qMax(0, qMax(a.left() - b.right(), b.left() - a.right()));
    const qint64 dy = qMax(0, qMax(a.top() - b.bottom(), b.top() - a.bottom()));
    return dx * dx + dy * dy;
}

}  // namespace

QRect PlaceOnScreens(const QRect& bounds, const QList<QRect>& screens, int stripHeight)
{
    if (screens.isEmpty())
        return bounds;
    const QRect strip(bounds.left(), bounds.top(), bounds.width(), qMin(stripHeight, bounds.height()));
    for (const QRect& screen : screens) {
        const QRect seen = strip.intersected(screen);
        if (seen.width() >= qMin(MinimumGrab, strip.width()) && seen.height() >= qMin(10, strip.height()))
            return bounds;
    }
    const QRect* nearest = &screens.first();
    qint64 best = std::numeric_limits<qint64>::max();
    for (const QRect& screen : screens) {
        const qint64 d = distanceSquared(bounds, screen);
        if (d < best) {
            best = d;
            nearest = &screen;
        }
    }
    QRect placed(bounds.topLeft(), bounds.size().boundedTo(nearest->size()));
    placed.moveLeft(qBound(nearest->left(), placed.left(), nearest->right() - placed.width() + 1));
    placed.moveTop(qBound(nearest->top(), placed.top(), nearest->bottom() - placed.height() + 1));
    return placed;
}

}  // namespace tavrel
