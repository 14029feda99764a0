/*
 * Checks the timer from two sides: what its properties read back, and what the thread's event
 * dispatcher really has registered for it. The second shows the effective period, or that there
 * are no ticks at all, without waiting for any. The handler tests let real ticks arrive and have
 * the handler stop, destroy or replace what is calling it.
 */
#include "platform/Timer.h"

#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QPointer>
#include <QTest>

using namespace plat;

namespace {

// The periods the event dispatcher runs for `timer` (empty when it does not tick).
QList<QAbstractEventDispatcher::TimerInfo> registered(Timer& timer)
{
    // instance() without an argument is the calling thread's dispatcher, and the lookup is by
    // object, so the timer must be registered under itself and not under a helper object.
    return QAbstractEventDispatcher::instance()->registeredTimers(&timer);
}

}  // namespace

TEST(Timer, StartsEnabledAtOneSecond)
{
    Timer timer;
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000);
    ASSERT_EQ(registered(timer).size(), 1);
    EXPECT_EQ(registered(timer).front().interval, 1000);
}

TEST(Timer, ShortIntervalsRunAtTheMinimumWithAPreciseTimer)
{
    // The value read back and the period may differ: 9 reads back as 9 but ticks every 10 ms,
    // while -5 reads back as 0 and does not tick.
    const struct {
        int set;
        int readBack;
        int period;  // 0: no ticks
    } cases[] = {{1, 1, 10}, {9, 9, 10}, {10, 10, 10}, {11, 11, 11}, {250, 250, 250}, {0, 0, 0}, {-5, 0, 0}};
    for (const auto& c : cases) {
        Timer timer;
        timer.SetInterval(c.set);
        EXPECT_EQ(timer.Interval(), c.readBack) << c.set;
        const auto timers = registered(timer);
        if (c.period == 0) {
            EXPECT_TRUE(timers.isEmpty()) << c.set;
            continue;
        }
        ASSERT_EQ(timers.size(), 1) << c.set;
        EXPECT_EQ(timers.front().interval, c.period) << c.set;
        EXPECT_EQ(timers.front().timerType, Qt::PreciseTimer) << c.set;
    }
}

TEST(Timer, EnabledSwitchesTheTicksAndReEnablingKeepsTheRunningPeriod)
{
    Timer timer;
    timer.SetInterval(30);
    // A restart would register a new id, so an unchanged one shows that the running period was not
    // cut short.
    const int runningId = registered(timer).front().timerId;
    timer.SetEnabled(true);
    ASSERT_EQ(registered(timer).size(), 1);
    EXPECT_EQ(registered(timer).front().timerId, runningId);

    timer.SetEnabled(false);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_TRUE(registered(timer).isEmpty());
    timer.SetInterval(40);  // a disabled timer stays quiet when its interval changes
    EXPECT_TRUE(registered(timer).isEmpty());
    timer.SetEnabled(true);
    ASSERT_EQ(registered(timer).size(), 1);
    EXPECT_EQ(registered(timer).front().interval, 40);
}

TEST(Timer, TicksCallTheHandler)
{
    Timer timer;
    int ticks = 0;
    timer.SetOnTimer([&] { ++ticks; });
    timer.SetInterval(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 5000));
}

TEST(Timer, HandlerCanStopItsTimer)
{
    Timer timer;
    int ticks = 0;
    timer.SetOnTimer([&] {
        ++ticks;
        timer.SetEnabled(false);
    });
    timer.SetInterval(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks == 1; }, 5000));
    ASSERT_TRUE(RunTimerTicks(1, 20));
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(timer.Enabled());
}

TEST(Timer, HandlerCanDestroyItsTimer)
{
    QPointer<Timer> timer = new Timer;
    // Shared with the handler's copy, so the count can still be read after the timer and its
    // handler are gone.
    auto ticks = std::make_shared<int>(0);
    // The handler owns state of its own that must survive the destruction it causes.
    timer->SetOnTimer([timer, ticks] {
        ++*ticks;
        delete timer.data();
        ++*ticks;
    });
    timer->SetInterval(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return timer.isNull(); }, 5000));
    ASSERT_TRUE(RunTimerTicks(1, 20));
    // One count before the delete and one after it: the handler ran to its end, once.
    EXPECT_EQ(*ticks, 2);
}

TEST(Timer, HandlerCanReplaceItself)
{
    Timer timer;
    QStringList calls;
    timer.SetOnTimer([&] {
        calls << "first";
        // The new handler takes effect from the next tick, and the old one must not be called
        // again, which gives exactly "first", "second".
        timer.SetOnTimer([&] {
            calls << "second";
            timer.SetEnabled(false);
        });
    });
    timer.SetInterval(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !timer.Enabled(); }, 5000));
    EXPECT_EQ(calls, (QStringList{"first", "second"}));
}

TEST(Timer, PausedTimerKeepsEnabledButDoesNotTick)
{
    Timer timer;
    timer.SetInterval(20);
    timer.SetPaused(true);
    EXPECT_TRUE(timer.Enabled());
    // Pausing removes the registration but leaves the enabled flag, which is what lets the resume
    // below bring back the 20 ms period.
    EXPECT_TRUE(registered(timer).isEmpty());
    timer.SetPaused(false);
    ASSERT_EQ(registered(timer).size(), 1);
    EXPECT_EQ(registered(timer).front().interval, 20);
    timer.SetEnabled(false);
    timer.SetPaused(false);
    EXPECT_TRUE(registered(timer).isEmpty());  // resuming does not enable
}
