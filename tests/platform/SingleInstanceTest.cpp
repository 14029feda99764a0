#include "platform/SingleInstance.h"

#include "support/EventLoop.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <QSysInfo>

#include <atomic>
#include <thread>

using plat::SingleInstance;

TEST(SingleInstanceTest, ALaterStartOnTheSameKeyRaisesTheFirstAndAnotherKeyStartsItsOwn)
{
    SingleInstance first(QStringLiteral("Prog"), QStringLiteral("/home/u/data/"));
    int raised = 0;
    first.OnActivate = [&] { ++raised; };
    ASSERT_EQ(first.Acquire(), SingleInstance::siFirst);

    // The later start waits for the answer on a thread of its own, as a second process would,
    // while this one's event loop answers.
    std::atomic<int> outcome{-1};
    std::thread later([&] {
        SingleInstance second(QStringLiteral("Prog"), QStringLiteral("/home/u/data"));
        outcome = second.Acquire(5000);
    });
    EXPECT_TRUE(RunUntil([&] { return outcome.load() >= 0; }));
    later.join();
    EXPECT_EQ(outcome.load(), SingleInstance::siRaised);
    EXPECT_EQ(raised, 1);

    SingleInstance other(QStringLiteral("Prog"), QStringLiteral("/home/u/other data"));
    EXPECT_EQ(other.Acquire(), SingleInstance::siFirst);
    EXPECT_NE(other.LockPath(), first.LockPath());
}

// A copy killed with its lock in place does not keep the next start out.
TEST(SingleInstanceTest, ALockLeftByAProcessThatIsGoneIsTakenOver)
{
    SingleInstance probe(QStringLiteral("Prog"), QStringLiteral("/data"));
    WriteBytes(probe.LockPath(), "999999\nProg\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    WriteBytes(probe.SocketPath(), "stale");
    SingleInstance next(QStringLiteral("Prog"), QStringLiteral("/data"));
    EXPECT_EQ(next.Acquire(), SingleInstance::siFirst);
}
