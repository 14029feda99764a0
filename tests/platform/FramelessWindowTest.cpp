/*
 * Checks moving and resizing of windows that draw their own frame. EdgesAt turns a mouse position
 * into the edges under it, CursorForEdges picks the matching cursor, and ResizedGeometry computes
 * the new rectangle. WindowDrag and WindowEdgeResize apply such steps to a real window between
 * Begin and End; outside that span Follow returns false and leaves the window alone.
 */
#include "platform/FramelessWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

using namespace plat;

TEST(FramelessWindowTest, EdgesAndTheirCursors)
{
    // With a border of 5 in a width of 200, x from 0 to 4 is the left edge and 195 to 199 the
    // right one. The cases sit on both sides of each limit.
    const QSize size(200, 100);
    const struct {
        QPoint pos;
        Qt::Edges edges;
        Qt::CursorShape cursor;
    } cases[] = {
        {{100, 50}, {}, Qt::ArrowCursor},
        {{4, 50}, Qt::LeftEdge, Qt::SizeHorCursor},
        {{5, 50}, {}, Qt::ArrowCursor},
        {{195, 50}, Qt::RightEdge, Qt::SizeHorCursor},
        {{194, 50}, {}, Qt::ArrowCursor},
        {{100, 0}, Qt::TopEdge, Qt::SizeVerCursor},
        {{100, 99}, Qt::BottomEdge, Qt::SizeVerCursor},
        {{0, 0}, Qt::LeftEdge | Qt::TopEdge, Qt::SizeFDiagCursor},
        {{199, 99}, Qt::RightEdge | Qt::BottomEdge, Qt::SizeFDiagCursor},
        {{199, 0}, Qt::RightEdge | Qt::TopEdge, Qt::SizeBDiagCursor},
        {{0, 99}, Qt::LeftEdge | Qt::BottomEdge, Qt::SizeBDiagCursor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pos.x() << "," << c.pos.y());
        const Qt::Edges edges = EdgesAt(size, c.pos, 5);
        EXPECT_EQ(edges, c.edges);
        EXPECT_EQ(CursorForEdges(edges), c.cursor);
    }
}

TEST(FramelessWindowTest, ResizeMovesOnlyTheHeldEdgesAndKeepsTheMinimum)
{
    // Movement across an edge that isn't held is ignored: dragging the left edge by (-50, 70)
    // leaves the top at 100. Dragged right by 500, the left edge stops at 200, where the width is
    // the minimum of 300 and the right side is still at 500.
    const QRect start(100, 100, 400, 300);
    const QSize minimum(300, 200);
    const struct {
        Qt::Edges edges;
        QPoint delta;
        QRect expected;
    } cases[] = {
        {Qt::RightEdge | Qt::BottomEdge, {60, 40}, QRect(100, 100, 460, 340)},
        {Qt::LeftEdge, {-50, 70}, QRect(50, 100, 450, 300)},
        {Qt::TopEdge, {30, 20}, QRect(100, 120, 400, 280)},
        // Past the minimum the moving edge stops and the opposite one stays.
        {Qt::LeftEdge, {500, 0}, QRect(200, 100, 300, 300)},
        {Qt::RightEdge, {-500, 0}, QRect(100, 100, 300, 300)},
        {Qt::TopEdge | Qt::LeftEdge, {500, 500}, QRect(200, 200, 300, 200)},
        {Qt::BottomEdge, {0, -500}, QRect(100, 100, 400, 200)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.edges) << " by " << c.delta.x() << "," << c.delta.y());
        EXPECT_EQ(ResizedGeometry(start, c.edges, c.delta, minimum), c.expected);
    }
}

// The off-screen platform cannot move or resize windows itself, so these take the hand-made way.
TEST(FramelessWindowTest, ByHandTheWindowFollowsTheMouseUntilTheRelease)
{
    QWidget window;
    window.setWindowFlag(Qt::FramelessWindowHint, true);
    window.setMinimumSize(100, 80);
    window.setGeometry(50, 60, 300, 200);
    window.show();

    WindowDrag drag;
    EXPECT_FALSE(drag.Follow({10, 10}));
    drag.Begin(&window, {400, 400});
    ASSERT_TRUE(drag.Dragging());
    // The mouse moved by (30, -20) since Begin, which takes the window from (50, 60) to (80, 40).
    EXPECT_TRUE(drag.Follow({430, 380}));
    EXPECT_EQ(window.pos(), QPoint(80, 40));
    drag.End();
    EXPECT_FALSE(drag.Follow({500, 500}));
    EXPECT_EQ(window.pos(), QPoint(80, 40));

    WindowEdgeResize resize;
    EXPECT_FALSE(resize.Begin(&window, {}, {0, 0}));
    ASSERT_TRUE(resize.Begin(&window, Qt::LeftEdge | Qt::BottomEdge, {80, 240}));
    EXPECT_TRUE(resize.Follow({60, 260}));
    EXPECT_EQ(window.geometry(), QRect(60, 40, 320, 220));
    // The offset counts from Begin, not from the previous step. It exceeds both limits, so the
    // size stops at 100 by 80; the right side stays at 380, which puts the left one at 280.
    EXPECT_TRUE(resize.Follow({500, 0}));
    EXPECT_EQ(window.geometry(), QRect(280, 40, 100, 80));
    resize.End();
    EXPECT_FALSE(resize.Follow({60, 260}));
    EXPECT_EQ(window.geometry(), QRect(280, 40, 100, 80));
}

TEST(FramelessWindowTest, AMaximisedWindowIsNotDraggedByHandAndAClosedOneIsLetGo)
{
    auto* window = new QWidget;
    window->setWindowFlag(Qt::FramelessWindowHint, true);
    window->showMaximized();
    // Lets the new window state take effect before it is checked.
    QApplication::processEvents();
    ASSERT_TRUE(window->isMaximized());
    WindowDrag drag;
    drag.Begin(window, {10, 10});
    EXPECT_FALSE(drag.Dragging());

    window->showNormal();
    QApplication::processEvents();
    drag.Begin(window, {10, 10});
    ASSERT_TRUE(drag.Dragging());
    // The window dies in the middle of a drag without End being called, and Follow must notice
    // this instead of moving it.
    delete window;
    EXPECT_FALSE(drag.Follow({20, 20}));
}
