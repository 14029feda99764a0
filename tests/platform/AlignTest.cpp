/*
 * Checks how aligned and anchored child widgets are laid out inside a visible Qt parent. The tests
 * build a parent with children, set alignment, margins, anchors or size constraints, and compare
 * the resulting geometry. Layout is expected to follow at once from a setter, a parent resize, a
 * show or hide, or a move or resize by code, so no event loop runs between a change and its check.
 * Expected rectangles are written as x, y, width and height.
 */
#include "platform/Align.h"

#include <gtest/gtest.h>

#include <QWidget>

using namespace plat;

namespace {

// Owns the parent widget. Children made through child() belong to it by Qt parentage and die with
// it, so tests must not delete them or use them after this object.
struct Parent {
    explicit Parent(QSize size)
    {
        widget.resize(size);
        // Qt sends the resize event at once to a visible widget but holds it back for a hidden
        // one, and the tests read geometry straight after a resize.
        widget.show();
    }
    QWidget* child(QRect geometry)
    {
        auto* c = new QWidget(&widget);
        c->setGeometry(geometry);
        // A child added to a parent that is already visible stays hidden until it is shown, and
        // hidden children get no space in the layout.
        c->show();
        return c;
    }
    QWidget widget;
};

}  // namespace

TEST(Align, EachKindTakesItsEdgeInOrderAndClientTakesTheRest)
{
    Parent p({300, 200});
    // Created in the reverse of the order of application, to show that the kind decides.
    QWidget* client = p.child({0, 0, 10, 10});
    QWidget* right = p.child({0, 0, 50, 10});
    QWidget* left = p.child({0, 0, 40, 10});
    QWidget* bottom = p.child({0, 0, 10, 30});
    QWidget* top = p.child({0, 0, 10, 20});
    SetAlign(client, alClient);
    SetAlign(right, alRight);
    SetAlign(left, alLeft);
    SetAlign(bottom, alBottom);
    SetAlign(top, alTop);
    // Margins run left, top, right, bottom. In a parent 300 wide the top child gets 300 - 2 - 4 =
    // 294, and it uses up 3 + 20 + 5 = 28 of the height, which is where left, right and client
    // begin.
    SetMargins(top, {2, 3, 4, 5});
    SetAlignWithMargins(top, true);
    SetMargins(bottom, {7, 7, 7, 7});  // not used: AlignWithMargins is off

    // Top and bottom are served first, so the side children get the height that remains: 200 - 28
    // - 30 = 142, then 62, then 60 - 28 - 30 = 2. The client width in the first row is 300 - 40 -
    // 50 = 210.
    const struct {
        QSize parent;
        QRect top, bottom, left, right, client;
    } cases[] = {
        {{300, 200}, {2, 3, 294, 20}, {0, 170, 300, 30}, {0, 28, 40, 142}, {250, 28, 50, 142}, {40, 28, 210, 142}},
        {{500, 120}, {2, 3, 494, 20}, {0, 90, 500, 30}, {0, 28, 40, 62}, {450, 28, 50, 62}, {40, 28, 410, 62}},
        {{100, 60}, {2, 3, 94, 20}, {0, 30, 100, 30}, {0, 28, 40, 2}, {50, 28, 50, 2}, {40, 28, 10, 2}},
    };
    for (const auto& c : cases) {
        p.widget.resize(c.parent);
        EXPECT_EQ(top->geometry(), c.top) << c.parent.width();
        EXPECT_EQ(bottom->geometry(), c.bottom) << c.parent.width();
        EXPECT_EQ(left->geometry(), c.left) << c.parent.width();
        EXPECT_EQ(right->geometry(), c.right) << c.parent.width();
        EXPECT_EQ(client->geometry(), c.client) << c.parent.width();
    }
    EXPECT_EQ(Align(top), alTop);
    EXPECT_EQ(Margins(top), (TMargins{2, 3, 4, 5}));
    EXPECT_EQ(Margins(left), (TMargins{3, 3, 3, 3}));  // the original's default margins
}

TEST(Align, HiddenChildrenTakeNoSpace)
{
    Parent p({300, 200});
    QWidget* top = p.child({0, 0, 10, 20});
    QWidget* left = p.child({0, 0, 40, 10});
    QWidget* client = p.child({0, 0, 10, 10});
    SetAlign(top, alTop);
    SetAlign(left, alLeft);
    SetAlign(client, alClient);
    EXPECT_EQ(client->geometry(), QRect(40, 20, 260, 180));

    // The strip of the hidden child is given back: left grows from 180 to the full 200, and client
    // moves up from y 20 to 0.
    top->hide();
    EXPECT_EQ(left->geometry(), QRect(0, 0, 40, 200));
    EXPECT_EQ(client->geometry(), QRect(40, 0, 260, 200));
    left->hide();
    EXPECT_EQ(client->geometry(), QRect(0, 0, 300, 200));
    // Showing both again restores the first layout, so alignment and thickness survive while a
    // child is hidden.
    top->show();
    left->show();
    EXPECT_EQ(client->geometry(), QRect(40, 20, 260, 180));
}

TEST(Align, ChildrenOfOneKindArePlacedByTheirPosition)
{
    Parent p({200, 200});
    QWidget* first = p.child({0, 0, 10, 20});
    QWidget* second = p.child({0, 0, 10, 5});  // same top as the first: creation order decides
    QWidget* third = p.child({0, 100, 10, 10});
    for (QWidget* w : {first, second, third})
        SetAlign(w, alTop);
    EXPECT_EQ(first->geometry(), QRect(0, 0, 200, 20));
    EXPECT_EQ(second->geometry(), QRect(0, 20, 200, 5));
    EXPECT_EQ(third->geometry(), QRect(0, 25, 200, 10));
    // The -1 sorts before the 0 at which first stands. The layout then puts third at 0 and pushes
    // the others down by its height of 10.
    third->move(0, -1);  // moved above the others by code: it goes first
    EXPECT_EQ(third->geometry(), QRect(0, 0, 200, 10));
    EXPECT_EQ(first->geometry(), QRect(0, 10, 200, 20));
    EXPECT_EQ(second->geometry(), QRect(0, 30, 200, 5));

    QWidget* b1 = p.child({0, 150, 10, 10});
    QWidget* b2 = p.child({0, 180, 10, 10});  // lower: goes to the very bottom
    // Among bottom children the lower one is placed first: b2 takes 200 - 10 = 190 and b1 stacks
    // above it at 180.
    SetAlign(b2, alBottom);
    SetAlign(b1, alBottom);
    EXPECT_EQ(b2->geometry(), QRect(0, 190, 200, 10));
    EXPECT_EQ(b1->geometry(), QRect(0, 180, 200, 10));
}

TEST(Align, ResizingAnAlignedChildByCodeMovesWhatFollows)
{
    Parent p({937, 516});
    QWidget* menu = p.child({0, 0, 255, 10});
    QWidget* content = p.child({0, 0, 10, 10});
    SetAlign(menu, alLeft);
    SetAlign(content, alClient);
    EXPECT_EQ(content->geometry(), QRect(255, 0, 682, 516));
    // The new width is kept as the child's thickness while its height stays tied to the parent, so
    // content starts at 245 and gets 937 - 245 = 692.
    menu->resize(245, menu->height());  // one step of a menu animation
    EXPECT_EQ(menu->geometry(), QRect(0, 0, 245, 516));
    EXPECT_EQ(content->geometry(), QRect(245, 0, 692, 516));
}

TEST(Align, AnchorsKeepTheirDistancesWhenTheParentResizes)
{
    // At the start the child is 400 - 350 = 50 from the right edge and 300 - 270 = 30 from the
    // bottom. A right anchor alone moves it to 500 - 50 - 50 = 400; left and right together
    // stretch it to 500 - 300 - 50 = 150.
    const struct {
        TAnchors anchors;
        QRect after;  // child placed at (300, 250, 50, 20) in 400 x 300, parent then 500 x 350
    } cases[] = {
        {akLeft | akTop, {300, 250, 50, 20}},
        {akTop | akRight, {400, 250, 50, 20}},
        {akRight | akBottom, {400, 300, 50, 20}},
        {akLeft | akTop | akRight, {300, 250, 150, 20}},
        {akLeft | akTop | akBottom, {300, 250, 50, 70}},
        {akLeft | akTop | akRight | akBottom, {300, 250, 150, 70}},
        {akLeft | akBottom, {300, 300, 50, 20}},
        // Neither edge: the centre keeps its proportion (325 of 400 -> 406, 260 of 300 -> 303).
        {0, {381, 293, 50, 20}},
    };
    for (const auto& c : cases) {
        Parent p({400, 300});
        QWidget* child = p.child({300, 250, 50, 20});
        SetAnchors(child, c.anchors);
        EXPECT_EQ(Anchors(child), c.anchors);
        p.widget.resize(500, 350);
        EXPECT_EQ(child->geometry(), c.after) << int(c.anchors);
        // Going back must give the exact starting rectangle, so rounding may not build up: without
        // anchors, 381 has to return to 300.
        p.widget.resize(400, 300);
        EXPECT_EQ(child->geometry(), QRect(300, 250, 50, 20)) << int(c.anchors);
    }
}

TEST(Align, MovingAnAnchoredChildByCodeResetsItsDistances)
{
    Parent p({400, 300});
    QWidget* child = p.child({300, 10, 50, 20});
    SetAnchors(child, akTop | akRight);
    // The right distance changes from 50 to 150, so at 600 wide the child lands at 600 - 150 - 50
    // = 400. The old distance would put it at 500.
    child->move(200, 10);  // now 150 from the right edge
    p.widget.resize(600, 300);
    EXPECT_EQ(child->geometry(), QRect(400, 10, 50, 20));
}

TEST(Align, ConstraintsLimitAlignedChildrenAndTheRestFollows)
{
    Parent p({300, 200});
    QWidget* top = p.child({0, 0, 10, 20});
    QWidget* left = p.child({0, 0, 30, 10});
    QWidget* client = p.child({0, 0, 10, 10});
    // The first value is the minimum width, the last two are the maximum width and height, and 0
    // sets no limit.
    SetConstraints(top, {0, 0, 100, 0});
    SetConstraints(left, {0, 0, 0, 50});
    SetAlign(top, alTop);
    SetAlign(left, alLeft);
    SetAlign(client, alClient);
    EXPECT_EQ(Constraints(top), (TSizeConstraints{0, 0, 100, 0}));
    EXPECT_EQ(top->geometry(), QRect(0, 0, 100, 20));
    EXPECT_EQ(left->geometry(), QRect(0, 20, 30, 50));
    // A limited child still uses up its whole strip: client starts at 30, 20 and is 270 by 180,
    // although top ends at x 100 and left at y 70.
    EXPECT_EQ(client->geometry(), QRect(30, 20, 270, 180));

    SetConstraints(client, {0, 0, 100, 60});
    EXPECT_EQ(client->geometry(), QRect(30, 20, 100, 60));
    SetConstraints(client, {280, 0, 0, 0});  // a minimum wider than the room overflows it
    EXPECT_EQ(client->geometry(), QRect(30, 20, 280, 180));
}

TEST(Align, BottomBannerWithMarginsGrowsUpToItsMaximumWidth)
{
    Parent p({500, 300});
    QWidget* banner = p.child({0, 0, 10, 40});
    SetAlign(banner, alBottom);
    SetMargins(banner, {5, 5, 5, 5});
    SetAlignWithMargins(banner, true);
    EXPECT_EQ(banner->geometry(), QRect(5, 255, 490, 40));
    // Both 0 (no limit) and 600 (more than the room of 500 - 5 - 5) give 490. With 200 the banner
    // stays at the left margin instead of being centred.
    for (int maxWidth : {0, 200, 490, 600}) {
        SetConstraints(banner, {0, 0, maxWidth, 0});
        const int expected = maxWidth == 0 ? 490 : std::min(maxWidth, 490);
        EXPECT_EQ(banner->geometry(), QRect(5, 255, expected, 40)) << maxWidth;
    }
}
