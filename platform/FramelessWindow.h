#pragma once

// Moving and resizing a frameless top-level window from its own painted caption and edges.
// The desktop's own move and resize (QWindow::startSystemMove/startSystemResize) come first,
// so snapping and tiling stay the desktop's; where it cannot do them (some X11 window
// managers, the off-screen platform) the window follows the mouse by hand.

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <vector>

namespace plat {

// The resize cursor for an edge or corner; the arrow for no edge.
Qt::CursorShape CursorForEdges(Qt::Edges edges);

// The edges within `border` pixels of `pos` in a window of `size`.
Qt::Edges EdgesAt(const QSize& size, const QPoint& pos, int border);

// `start` with `edges` moved by `delta`, never smaller than `minimum`; the opposite edges stay.
QRect ResizedGeometry(const QRect& start, Qt::Edges edges, const QPoint& delta, const QSize& minimum);

// A caption drag: Begin on the press, Follow on every move, End on the release.
class WindowDrag {
public:
    // Hands the move to the desktop, else starts following the mouse; a maximised window
    // is not moved by hand.
    void Begin(QWidget* window, const QPoint& globalPos);
    // Moves the window when following by hand; false when not dragging by hand.
    bool Follow(const QPoint& globalPos);
    void End() { window_ = nullptr; }
    bool Dragging() const { return !window_.isNull(); }

private:
    QPointer<QWidget> window_;
    QPoint start_;
    QPoint windowStart_;
};

// An edge resize: Begin on the press, Follow on every move, End on the release.
class WindowEdgeResize {
public:
    // Hands the resize of `edges` to the desktop, else starts following the mouse.
    // False (nothing started) without edges or window.
    bool Begin(QWidget* window, Qt::Edges edges, const QPoint& globalPos);
    // Resizes the window when following by hand; false when not resizing by hand.
    bool Follow(const QPoint& globalPos);
    void End() { window_ = nullptr; }
    bool Resizing() const { return !window_.isNull(); }

private:
    QPointer<QWidget> window_;
    Qt::Edges edges_;
    QPoint start_;
    QRect startGeometry_;
};

// Thin strips along the edges and corners of a frameless window, laid over its children (which
// would otherwise take every press at the edge), that resize it with WindowEdgeResize.
class WindowResizeGrips {
public:
    static constexpr int Thickness = 5;

    explicit WindowResizeGrips(QWidget* window);
    // Lays the grips along the window's edges above every child; they show only when `shown`.
    void Place(bool shown);

private:
    QWidget* window_;
    std::vector<QWidget*> grips_;  // children of the window
};

}  // namespace plat
