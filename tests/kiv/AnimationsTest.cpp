// TIntAni's sequence of values as the user-interface thread receives them, the rounding of
// its steps, and its end: a target that goes away, an animation freed while it runs, and the
// application stopping every animation.
#include "kiv/Animations.h"

#include "kiv/EasingCollection.h"
#include "platform/Exceptions.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace kiv;

struct Recorded {
    std::vector<int> values;
    int done = 0;
    bool doneAfterValues = true;
};


std::unique_ptr<TIntAni> makeAni(Recorded& r, TAniKind kind, TAniFunctionKind fn, int start, int delta)
{
    return std::make_unique<TIntAni>(
        false, kind, fn, start, delta, [&r](int v) {
            r.values.push_back(v);
            r.doneAfterValues = r.done == 0;
        },
        [&r] { ++r.done; });
}

Recorded runToEnd(TAniKind kind, TAniFunctionKind fn, int start, int delta, quint32 duration = 400, quint8 steps = 25)
{
    Recorded r;
    auto ani = makeAni(r, kind, fn, start, delta);
    ani->SetDuration(duration);
    ani->SetStep(steps);
    ani->Start();
    EXPECT_TRUE(RunUntil([&] { return ani->Finished(); }));
    return r;
}

TEST(TIntAni, DefaultsDeliverEveryStepThenTheLastAgainThenDone)
{
    const Recorded r = runToEnd(akIn, afkLinear, 0, 100);
    std::vector<int> expected;
    for (int i = 1; i <= 25; ++i)
        expected.push_back(4 * i);
    expected.push_back(100);
    EXPECT_EQ(r.values, expected);
    EXPECT_EQ(r.done, 1);
    EXPECT_TRUE(r.doneAfterValues);
}

TEST(TIntAni, StepsRoundAsDesigned)
{
    struct Row {
        const char* what;
        int start, delta;
        quint32 duration;
        quint8 steps;
        std::vector<int> tail;  // the last values delivered
        size_t count;
    };
    const std::vector<Row> rows = {
        // Delta 0: the start value 26 times.
        {"delta 0", 7, 0, 400, 25, std::vector<int>(26, 7), 26},
        // 80 ms / 25 steps: interval round(3.2) = 3, last progress 75/80, so 94 of 100.
        {"80 ms", 10, 100, 80, 25, {10 + 90, 10 + 94, 10 + 94}, 26},
        // Ties to even: progress 0.5 of a delta of 1 is 0, then 1, then 1 again.
        {"ties", 0, 1, 400, 2, {0, 1, 1}, 3},
        // 250 ms / 25 steps lands exactly on the end.
        {"250 ms", -50, -200, 250, 25, {-250, -250}, 26},
        // 100 / 3 = 33.3 ms: interval 33, the last progress 99/100.
        {"3 steps", 0, 1000, 100, 3, {330, 660, 990, 990}, 4},
    };
    for (const Row& row : rows) {
        const Recorded r = runToEnd(akIn, afkLinear, row.start, row.delta, row.duration, row.steps);
        ASSERT_EQ(r.values.size(), row.count) << row.what;
        const std::vector<int> tail(r.values.end() - long(row.tail.size()), r.values.end());
        EXPECT_EQ(tail, row.tail) << row.what;
        EXPECT_EQ(r.done, 1) << row.what;
    }
}

TEST(TIntAni, BackOutPassesAboveTheEndAndSettles)
{
    const Recorded r = runToEnd(akOut, afkBack, 0, 100);
    ASSERT_FALSE(r.values.empty());
    EXPECT_EQ(*std::max_element(r.values.begin(), r.values.end()), 110);
    EXPECT_EQ(r.values.back(), 100);
}

TEST(TIntAni, KindChangedBeforeStartTakesEffect)
{
    Recorded r;
    auto ani = makeAni(r, akIn, afkQuadratic, 0, 1000);
    ani->SetAniKind(akOut);
    ani->SetStep(4);
    ani->Start();
    ASSERT_TRUE(RunUntil([&] { return ani->Finished(); }));
    std::vector<int> expected;
    for (int i = 1; i <= 4; ++i)
        expected.push_back(int(std::lround(TIntAniCollection::Quadratic_Out(float(i * 100) / 400.0f) * 1000.0)));
    expected.push_back(1000);
    EXPECT_EQ(r.values, expected);  // 438, 750, 938, 1000: Quadratic_In would give 63, 250, ...
}

TEST(TIntAni, DurationChangedWhileRunningChangesNothing)
{
    Recorded r;
    TIntAni* handle = nullptr;
    auto ani = std::make_unique<TIntAni>(
        false, akIn, afkLinear, 0, 100,
        [&](int v) {
            r.values.push_back(v);
            handle->SetDuration(5000);
            handle->SetStartValue(1000);
        },
        [&] { ++r.done; });
    handle = ani.get();
    ani->SetDuration(100);
    ani->SetStep(5);
    ani->Start();
    ASSERT_TRUE(RunUntil([&] { return ani->Finished(); }));
    EXPECT_EQ(r.values, (std::vector<int>{20, 40, 60, 80, 100, 100}));
}

TEST(TIntAni, StartRejectsNoStepsOrNoDuration)
{
    for (int which = 0; which < 2; ++which) {
        Recorded r;
        auto ani = makeAni(r, akIn, afkLinear, 0, 10);
        if (which == 0)
            ani->SetStep(0);
        else
            ani->SetDuration(0);
        EXPECT_THROW(ani->Start(), plat::Exception);
        EXPECT_FALSE(ani->Finished());
        EXPECT_EQ(TIntAni::RunningCount(), 0);
    }
}

TEST(TIntAni, OutOfRangeKindEndsWithoutCallbacks)
{
    Recorded r;
    auto ani = makeAni(r, TAniKind(3), afkLinear, 0, 10);
    ani->Start();
    ASSERT_TRUE(RunUntil([&] { return ani->Finished(); }));
    EXPECT_TRUE(r.values.empty());
    EXPECT_EQ(r.done, 0);
    EXPECT_EQ(SelectAniFunction(akIn, TAniFunctionKind(10)), nullptr);
}

TEST(TIntAni, FreeOnFinishRunsToItsEnd)
{
    Recorded r;
    auto* ani = new TIntAni(true, akIn, afkLinear, 0, 10, [&](int v) { r.values.push_back(v); }, [&] { ++r.done; });
    ani->SetDuration(50);
    ani->Start();
    ASSERT_TRUE(RunUntil([&] { return r.done == 1 && TIntAni::RunningCount() == 0; }));
    EXPECT_EQ(r.values.size(), 26u);
}

TEST(TIntAni, TargetDestroyedWhileRunningEndsWithoutDone)
{
    Recorded r;
    auto target = std::make_unique<QObject>();
    auto* ani = new TIntAni(true, akIn, afkLinear, 0, 100, [&](int v) { r.values.push_back(v); }, [&] { ++r.done; });
    ani->SetTarget(target.get());
    ani->SetDuration(2000);
    ani->Start();
    ASSERT_TRUE(RunUntil([&] { return r.values.size() >= 2; }));
    target.reset();
    ASSERT_TRUE(RunUntil([&] { return TIntAni::RunningCount() == 0; }));
    const size_t seen = r.values.size();
    QCoreApplication::processEvents();
    EXPECT_EQ(r.values.size(), seen);
    EXPECT_LT(seen, 26u);
    EXPECT_EQ(r.done, 0);
}

TEST(TIntAni, FreedWhileRunningOrFromItsOwnCallbackDoesNotHang)
{
    {
        Recorded r;
        auto ani = makeAni(r, akIn, afkLinear, 0, 100);
        ani->SetDuration(5000);
        ani->Start();
        ASSERT_TRUE(RunUntil([&] { return !r.values.empty(); }));
        // The value is computed just before its hand-off: once it moves on, the thread is in
        // (or entering) a hand-off the event loop has not run.
        const int delivered = r.values.back();
        ASSERT_TRUE(PollWithoutEvents([&] { return ani->CurrentValue() != delivered; }));
        ani.reset();
        EXPECT_EQ(TIntAni::RunningCount(), 0);
        EXPECT_EQ(r.done, 0);
    }
    {
        std::unique_ptr<TIntAni> ani;
        int seen = 0;
        ani = std::make_unique<TIntAni>(false, akIn, afkLinear, 0, 100, [&](int) {
            if (++seen == 3)
                ani.reset();
        }, nullptr);
        ani->SetDuration(1000);
        ani->Start();
        ASSERT_TRUE(RunUntil([&] { return TIntAni::RunningCount() == 0; }));
        EXPECT_EQ(seen, 3);
    }
}

TEST(TIntAni, StopAllEndsRunningAnimationsAtOnce)
{
    Recorded r;
    std::vector<TIntAni*> started;
    for (int i = 0; i < 3; ++i) {
        auto* ani = new TIntAni(true, akIn, afkLinear, 0, 100, [&](int v) { r.values.push_back(v); }, [&] { ++r.done; });
        ani->SetDuration(10000);
        ani->Start();
        started.push_back(ani);
    }
    // Each thread has computed its first value and is in (or entering) its first hand-off. The
    // self-freeing objects are still there to ask: without the event loop nor a stop their
    // threads cannot end.
    EXPECT_TRUE(PollWithoutEvents([&] {
        return std::all_of(started.begin(), started.end(), [](TIntAni* ani) { return ani->CurrentValue() == 4; });
    }));
    TIntAni::StopAll();
    EXPECT_EQ(TIntAni::RunningCount(), 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(r.values.empty());  // their first hand-offs were given up, never run
    EXPECT_EQ(r.done, 0);
}

}  // namespace
