/*
 * Reads single pixels of a grabbed panel to check that a child paints in its parent's colour until
 * given its own.
 */
#include "platform/Panel.h"

#include <gtest/gtest.h>

using namespace plat;

TEST(Panel, FillsItsColourWhichFollowsTheParentUntilSet)
{
    Panel outer;
    outer.resize(40, 40);
    outer.SetColor(clRed);
    Panel inner(&outer);
    inner.setGeometry(10, 10, 20, 20);
    EXPECT_TRUE(inner.ParentColor());
    EXPECT_EQ(outer.grab().toImage().pixel(20, 20), qRgb(255, 0, 0));

    outer.SetColor(clLime);
    EXPECT_EQ(outer.grab().toImage().pixel(20, 20), qRgb(0, 255, 0));
    // Inner spans 10 to 29, so (2, 2) shows outer alone.
    inner.SetColor(clBlue);
    EXPECT_EQ(outer.grab().toImage().pixel(20, 20), qRgb(0, 0, 255));
    EXPECT_EQ(outer.grab().toImage().pixel(2, 2), qRgb(0, 255, 0));
    inner.SetTag(3);
    EXPECT_EQ(inner.Tag(), 3);
}
