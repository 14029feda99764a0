/*
 * Steps a status line through its dot animation by calling the timer handler directly, and checks
 * its text, colour, hiding and what a later status does to a running countdown.
 */
#include "tavrel/StatusLine.h"

#include "WindowFixture.h"
#include "platform/Label.h"
#include "platform/Timer.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace windowtest;

TEST(StatusLineTest, ShowsItsDotsAndHidesAfterTenTicks)
{
    plat::Label label;
    tavrel::TStatusLine n(&label);
    n.ShowStatut(tavrel::stSaving);
    EXPECT_TRUE(n.savestat->Visible());
    EXPECT_EQ(n.savestat->Font().Color(), 0x800080u);
    QStringList captions{n.savestat->Caption()};
    while (n.StatAnim->Enabled() && captions.size() < 20) {
        n.StatAnimTimer();
        captions << n.savestat->Caption();
    }
    const QString s = QStringLiteral("💾 Saving");
    // Eleven captions: the initial one plus ten ticks. The dots cycle through one, two and three,
    // and the tenth tick hides the label without changing its text, so the last entry repeats the
    // ninth tick's.
    EXPECT_EQ(captions, QStringList({s, s + ".", s + "..", s + "...", s + ".", s + "..", s + "...", s + ".", s + "..",
                                     s + "...", s + "..."}));
    EXPECT_FALSE(n.savestat->Visible());

    // "Found" shows no dots; an unknown kind repeats the previous text and colour.
    n.ShowStatut(tavrel::stFound);
    n.StatAnimTimer();
    EXPECT_EQ(n.savestat->Caption(), QStringLiteral("Found"));
    n.ShowStatut(tavrel::TStatutCode(5));
    EXPECT_EQ(n.savestat->Caption(), QStringLiteral("Found"));
    EXPECT_EQ(n.savestat->Font().Color(), 0x00FF00u);

    // A second status restarts the ten ticks.
    for (int k = 0; k < 8; ++k)
        n.StatAnimTimer();
    // Eight ticks have passed, so without a restart at most two would remain.
    n.ShowStatut(tavrel::stNoResults);
    EXPECT_EQ(n.animdot, 0);
    EXPECT_EQ(RunTicks(n.StatAnim, [&] { n.StatAnimTimer(); }), 10);
}
