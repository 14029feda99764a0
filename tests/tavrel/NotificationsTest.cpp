/*
 * Drives the message banner by hand on a bare window: each direct call to its timer handler is one
 * animation step, so the widths checked depend on the step count and not on elapsed time.
 */
#include "tavrel/Notifications.h"

#include "WindowFixture.h"
#include "kiv/Button.h"
#include "platform/Align.h"
#include "platform/Form.h"
#include "platform/Label.h"
#include "platform/Panel.h"

#include <gtest/gtest.h>

using namespace windowtest;

namespace {

// The notifications on a bare window with a content panel of the designed size.
struct NotificationsAlone {
    NotificationsAlone()
    {
        window.SetCaption(QStringLiteral("Tavrel"));
        window.resize(937, 547);
        content->SetBounds(255, 31, 682, 516);
        n = new tavrel::TNotifications(window, content);
    }

    plat::Form window;
    // Declared after window because members are built in declaration order and this initializer
    // passes its address.
    plat::Panel* content = new plat::Panel(&window);
    tavrel::TNotifications* n;
};

}  // namespace

TEST(NotificationsTest, BannerGrowsAsOnePlusKTimesKPlusOneThenShrinksAndHides)
{
    NotificationsAlone alone;
    alone.window.show();
    tavrel::TNotifications& n = *alone.n;
    n.InitMessage(QStringLiteral("📋Copied to clipboard"), 0xC57517);
    EXPECT_TRUE(n.animui->isVisible());
    EXPECT_EQ(n.animui->Height(), 40);
    EXPECT_EQ(n.animui->Colors()->Leave(), 0xC57517u);
    EXPECT_EQ(plat::Constraints(n.animui).MaxWidth, 1);
    for (int k = 1; k <= 200; ++k) {
        n.MessageClipTimer();
        const int width = plat::Constraints(n.animui).MaxWidth;
        // Growth steps are 2, 4, 6 and so on, so after k of them the width is 1 + k(k+1): 3, 7,
        // 13, up to 10101 at k = 100.
        if (k <= 100) {
            ASSERT_EQ(width, 1 + k * (k + 1)) << k;
        }
        // Shrinking steps run 198, 196 down to 100 here: fifty averaging 149, or 7450, leaving
        // 2651.
        if (k == 150) {
            EXPECT_EQ(width, 10101 - (50 + 99) * 50);
        }
    }
    // All hundred shrinking steps total 9900, the last being 0, so the width ends at 201, not 1.
    EXPECT_EQ(plat::Constraints(n.animui).MaxWidth, 201);
    EXPECT_FALSE(n.MessageClip->Enabled());
    EXPECT_FALSE(n.animui->isVisible());
    EXPECT_EQ(n.animui->Height(), 0);

    // A new banner in the middle of one starts again from width 1.
    n.InitMessage(QStringLiteral("again"), 0x00FF00);
    for (int k = 0; k < 30; ++k)
        n.MessageClipTimer();
    n.InitMessage(QStringLiteral("again"), 0x00FF00);
    EXPECT_EQ(plat::Constraints(n.animui).MaxWidth, 1);
    EXPECT_EQ(n.inimsg, 0);
    n.MessageClipTimer();
    EXPECT_EQ(plat::Constraints(n.animui).MaxWidth, 3);
}
