#include "tavrel/WindowGeometry.h"

#include <gtest/gtest.h>

using tavrel::PlaceOnScreens;

namespace {

const QRect Left(0, 0, 1280, 800);
const QRect Right(1280, 0, 1920, 1080);

}  // namespace

TEST(WindowGeometryTest, BoundsThatCanBeGrabbedStayAsStored)
{
    const QList<QRect> screens{Left, Right};
    // Entirely on one screen, across both, and mostly off a screen with a grab-able strip left.
    for (const QRect& bounds : {QRect(100, 100, 937, 547), QRect(1000, 50, 900, 600), QRect(-800, 10, 900, 600),
                                QRect(1280 + 1900, 500, 900, 600).translated(-60, 0)}) {
        EXPECT_EQ(PlaceOnScreens(bounds, screens), bounds) << bounds.x() << "," << bounds.y();
    }
}

TEST(WindowGeometryTest, BoundsOffEveryScreenMoveOntoTheNearest)
{
    struct Case {
        QRect bounds;
        QRect expected;
    };
    const Case cases[] = {
        // A monitor to the left was removed: back onto the left screen's left edge.
        {QRect(-2000, 100, 900, 600), QRect(0, 100, 900, 600)},
        // Far right, below the right screen: into its bottom-right corner.
        {QRect(5000, 3000, 900, 600), QRect(1280 + 1920 - 900, 1080 - 600, 900, 600)},
        // Above the screens: only the strip counts, so a window whose top is off is pulled down.
        {QRect(200, -590, 900, 600), QRect(200, 0, 900, 600)},
        // Larger than the nearest screen: shrunk to it.
        {QRect(-5000, 0, 1600, 900), QRect(0, 0, 1280, 800)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceOnScreens(c.bounds, {Left, Right}), c.expected) << c.bounds.x() << "," << c.bounds.y();
}

TEST(WindowGeometryTest, NoScreensKeepTheBounds)
{
    const QRect bounds(-3000, -3000, 900, 600);
    EXPECT_EQ(PlaceOnScreens(bounds, {}), bounds);
}

TEST(WindowGeometryTest, ClientForOuterBoundsAndCaptionOnTheScreen)
{
    // A frame of 1 pixel around and a 24-pixel caption: the client sits inside the outer bounds.
    EXPECT_EQ(tavrel::ClientForOuter(QRect(99, 80, 939, 572), QMargins(1, 24, 1, 1)), QRect(100, 104, 937, 547));
    EXPECT_EQ(tavrel::ClientForOuter(QRect(99, 80, 939, 572), QMargins()), QRect(99, 80, 939, 572));

    const QRect screen(0, 0, 1280, 800);
    struct {
        QRect frame;
        QRect placed;
    } cases[] = {
        {{100, -24, 900, 600}, {100, 0, 900, 600}},    // caption above the screen: moved down
        {{100, 0, 900, 600}, {100, 0, 900, 600}},      // on the screen: stays
        {{100, 300, 900, 600}, {100, 300, 900, 600}},  // lower: stays, even when it ends below
    };
    for (const auto& c : cases)
        EXPECT_EQ(tavrel::CaptionOnArea(c.frame, screen), c.placed) << c.frame.top();
    // A screen with a panel at its top.
    EXPECT_EQ(tavrel::CaptionOnArea(QRect(0, 10, 900, 600), QRect(0, 30, 1280, 770)), QRect(0, 30, 900, 600));
}
