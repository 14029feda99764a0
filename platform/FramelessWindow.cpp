/*
 * Moves and resizes a window either through the desktop or by following the mouse. Both Begin
 * methods first offer the job to the native window handle; if it accepts, window_ stays null and
 * Follow does nothing. Otherwise the starting mouse position and window placement are stored, and
 * Follow computes each new placement from them. The edge grips feed their mouse events into such a
 * resize.
 */
#include "platform/FramelessWindow.h"

#include <QMouseEvent>
#include <QWindow>

namespace plat {

namespace {

// One transparent strip or corner with its own resize state; without mouse tracking, moves arrive
// while a button is held.
class EdgeGrip : public QWidget {
public:
    EdgeGrip(QWidget* window, Qt::Edges edges) : QWidget(window), edges_(edges)
    {
        setCursor(CursorForEdges(edges));
    }

    void Place(const QSize& window)
    {
        // In a 400 x 300 window the right grip lies at (395, 0) sized 5 x 300, and the bottom
        // right corner at (395, 295) sized 5 x 5.
        const int t = WindowResizeGrips::Thickness, w = window.width(), h = window.height();
        const int left = edges_ & Qt::RightEdge ? w - t : 0;
        const int top = edges_ & Qt::BottomEdge ? h - t : 0;
        const int width = edges_ & (Qt::LeftEdge | Qt::RightEdge) ? t : w;
        const int height = edges_ & (Qt::TopEdge | Qt::BottomEdge) ? t : h;
        setGeometry(left, top, width, height);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            resize_.Begin(window(), edges_, event->globalPosition().toPoint());
    }

    void mouseMoveEvent(QMouseEvent* event) override { resize_.Follow(event->globalPosition().toPoint()); }

    void mouseReleaseEvent(QMouseEvent*) override { resize_.End(); }

private:
    Qt::Edges edges_;
    WindowEdgeResize resize_;
};

}  // namespace

Qt::CursorShape CursorForEdges(Qt::Edges edges)
{
    // Corners are compared whole before the single sides, since a corner also contains a left or
    // right edge.
    if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge))
        return Qt::SizeFDiagCursor;
    if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge))
        return Qt::SizeBDiagCursor;
    if (edges & (Qt::LeftEdge | Qt::RightEdge))
        return Qt::SizeHorCursor;
    if (edges & (Qt::TopEdge | Qt::BottomEdge))
        return Qt::SizeVerCursor;
    return Qt::ArrowCursor;
}

Qt::Edges EdgesAt(const QSize& size, const QPoint& pos, int border)
{
    Qt::Edges edges;
    if (pos.x() < border)
        edges |= Qt::LeftEdge;
    // With width 100 and border 5, x from 95 to 99 is the right edge. In a window narrower than
    // two borders a point can be on both sides at once.
    if (pos.x() >= size.width() - border)
        edges |= Qt::RightEdge;
    if (pos.y() < border)
        edges |= Qt::TopEdge;
    if (pos.y() >= size.height() - border)
        edges |= Qt::BottomEdge;
    return edges;
}

QRect ResizedGeometry(const QRect& start, Qt::Edges edges, const QPoint& delta, const QSize& minimum)
{
    // QRect's right is left + width - 1, hence the ones below. With left 100, right 299, minimum
    // width 150 and a delta of 80, left becomes min(180, 150) = 150, which leaves exactly 150
    // pixels.
    QRect g = start;
    if (edges & Qt::LeftEdge)
        g.setLeft(qMin(g.left() + delta.x(), g.right() - minimum.width() + 1));
    if (edges & Qt::RightEdge)
        g.setRight(qMax(g.right() + delta.x(), g.left() + minimum.width() - 1));
    if (edges & Qt::TopEdge)
        g.setTop(qMin(g.top() + delta.y(), g.bottom() - minimum.height() + 1));
    if (edges & Qt::BottomEdge)
        g.setBottom(qMax(g.bottom() + delta.y(), g.top() + minimum.height() - 1));
    return g;
}

void WindowDrag::Begin(QWidget* window, const QPoint& globalPos)
{
    // Ends any earlier drag, so Follow cannot go on moving its window if the desktop takes this
    // one.
    End();
    if (!window)
        return;
    QWindow* handle = window->windowHandle();
    if (handle && handle->startSystemMove())
        return;
    if (window->isMaximized())
        return;
    window_ = window;
    start_ = globalPos;
    windowStart_ = window->pos();
}

bool WindowDrag::Follow(const QPoint& globalPos)
{
    if (!window_)
        return false;
    window_->move(windowStart_ + (globalPos - start_));
    return true;
}

bool WindowEdgeResize::Begin(QWidget* window, Qt::Edges edges, const QPoint& globalPos)
{
    End();
    if (!window || !edges)
        return false;
    QWindow* handle = window->windowHandle();
    if (handle && handle->startSystemResize(edges))
        return true;
    window_ = window;
    edges_ = edges;
    start_ = globalPos;
    startGeometry_ = window->geometry();
    return true;
}

bool WindowEdgeResize::Follow(const QPoint& globalPos)
{
    if (!window_)
        return false;
    // Working from the start geometry, not the last one, keeps the edge under the mouse after it
    // has gone past the minimum size and come back.
    window_->setGeometry(ResizedGeometry(startGeometry_, edges_, globalPos - start_, window_->minimumSize()));
    return true;
}

WindowResizeGrips::WindowResizeGrips(QWidget* window) : window_(window)
{
    // The sides first, then the corners above them.
    for (Qt::Edges edges : {Qt::Edges(Qt::LeftEdge), Qt::Edges(Qt::RightEdge), Qt::Edges(Qt::TopEdge),
                            Qt::Edges(Qt::BottomEdge), Qt::LeftEdge | Qt::TopEdge, Qt::RightEdge | Qt::TopEdge,
                            Qt::LeftEdge | Qt::BottomEdge, Qt::RightEdge | Qt::BottomEdge})
        grips_.push_back(new EdgeGrip(window, edges));
}

// The grips do not follow the window by themselves, so call this after each resize and after
// adding children. Raising them in list order keeps the corners above the sides.
void WindowResizeGrips::Place(bool shown)
{
    for (QWidget* grip : grips_) {
        static_cast<EdgeGrip*>(grip)->Place(window_->size());
        grip->setVisible(shown);
        grip->raise();
    }
}

}  // namespace plat
