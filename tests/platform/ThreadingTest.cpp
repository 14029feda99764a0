/*
 * Checks how worker tasks hand calls to the user-interface thread and how they end. The test body
 * plays that thread: a hand-off runs when the test processes events or waits on the task, and
 * stays pending while the test merely sleeps. That choice, between finishes(), Task::Wait() and
 * spinUntil(), sets up each situation, such as a target destroyed or a task cancelled while a call
 * is still pending. Flags and counters captured by reference are declared before the task, so that
 * they outlive it.
 */
#include "platform/Threading.h"

#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace plat;

namespace {

// Blocks the user-interface thread, without processing events, until `condition` holds.
template <typename F>
bool spinUntil(F condition, int timeoutMs = 10000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The condition is tested before the deadline, so one that already holds succeeds whatever the
    // timeout.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool finishes(Task& task)
{
    // qWaitFor processes events, so hand-offs the task is waiting for can run meanwhile. The
    // comparison relies on the order of the status values: tsFaulted has to count as finished as
    // well.
    return QTest::qWaitFor([&] { return task.Status() >= tsCompleted; }, 10000);
}

}  // namespace

TEST(Threading, SyncRunsOnTheUiThreadAndReturnsAfterIt)
{
    QObject context;
    QThread* ranOn = nullptr;
    int handedBack = 0;
    bool delivered = false;
    int seenAfter = 0;
    Task task = Task::Run([&](const CancellationToken&) {
        delivered = RunOnUiThreadSync(&context, [&] {
            ranOn = QThread::currentThread();
            handedBack = 42;
        });
        // Read in the worker right after the call: 42 shows that the call waited for the function,
        // while 0 would mean it had returned early.
        seenAfter = handedBack;
    });
    ASSERT_TRUE(finishes(task));
    EXPECT_EQ(task.Status(), tsCompleted);
    EXPECT_TRUE(delivered);
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(seenAfter, 42);
}

TEST(Threading, SyncOnTheUiThreadRunsInlineAndNullContextDrops)
{
    QObject context;
    int runs = 0;
    // The count is checked before any event is processed, so the function must have run within the
    // call. Queuing it and waiting would block this thread on itself.
    EXPECT_TRUE(RunOnUiThreadSync(&context, [&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(RunOnUiThreadSync(nullptr, [&] { ++runs; }));
    RunOnUiThreadQueued(nullptr, [&] { ++runs; });
    // Gives a wrongly queued call its chance to run; without this the count would stay at 1 even
    // if the null context had been accepted.
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

TEST(Threading, QueuedFromTheUiThreadRunsLater)
{
    QObject context;
    int runs = 0;
    RunOnUiThreadQueued(&context, [&] { ++runs; });
    EXPECT_EQ(runs, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

TEST(Threading, HandOffsArriveInTheOrderTheyWereMade)
{
    QObject context;
    QList<int> received;
    Task task = Task::Run([&](const CancellationToken&) {
        for (int i = 0; i < 200; ++i)
            RunOnUiThreadQueued(&context, [&received, i] { received << i; });
        // The synchronous call comes after 200 queued ones and must not overtake them, so -1 has
        // to be the last of 201 entries.
        RunOnUiThreadSync(&context, [&] { received << -1; });
    });
    ASSERT_TRUE(finishes(task));
    ASSERT_EQ(received.size(), 201);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(received[i], i);
    EXPECT_EQ(received.last(), -1);
}

TEST(Threading, AnExceptionInASyncHandOffIsRaisedInTheWorker)
{
    QObject context;
    Task task = Task::Run([&](const CancellationToken&) {
        // The function throws on the user-interface thread, but the exception comes out of
        // RunOnUiThreadSync in the worker. The body does not catch it, so it ends the task and is
        // kept in Error() with its type and message.
        RunOnUiThreadSync(&context, [] { throw EConvertError("'x' is not a valid integer value"); });
    });
    ASSERT_TRUE(finishes(task));
    EXPECT_EQ(task.Status(), tsFaulted);
    ASSERT_TRUE(task.Error());
    try {
        std::rethrow_exception(task.Error());
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.Message(), "'x' is not a valid integer value");
    } catch (...) {
        FAIL() << "another exception";
    }
}

TEST(Threading, SyncGivesUpWhenItsTargetIsDestroyedWhileItWaits)
{
    auto* context = new QObject;
    std::atomic<bool> ran{false};
    std::optional<bool> delivered;
    Task task = Task::Run([&](const CancellationToken&) {
        delivered = RunOnUiThreadSync(context, [&] { ran = true; });
    });
    // spinUntil and not finishes(): processing events here would deliver the call before its
    // target is destroyed.
    ASSERT_TRUE(spinUntil([&] { return task.WaitingForUiThread(); }));
    delete context;
    ASSERT_TRUE(task.Wait(10000));
    // A call left in the queue would run now and set `ran`.
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, std::optional<bool>(false));
    EXPECT_FALSE(ran);
    // A refused hand-off is no cancellation; the body went on and returned normally.
    EXPECT_EQ(task.Status(), tsCompleted);
}

TEST(Threading, QueuedHandOffsToADestroyedTargetAreDropped)
{
    auto* gone = new QObject;
    QObject stays;
    QStringList received;
    Task task = Task::Run([&](const CancellationToken&) {
        RunOnUiThreadQueued(gone, [&] { received << "gone"; });
        RunOnUiThreadQueued(&stays, [&] { received << "stays"; });
    });
    ASSERT_TRUE(task.Wait(10000));  // delivers nothing: no synchronous hand-off is pending
    EXPECT_TRUE(received.isEmpty());
    // Both calls are still queued at this point, so the deletion alone decides which of them is
    // dropped.
    delete gone;
    QCoreApplication::processEvents();
    EXPECT_EQ(received, QStringList{"stays"});
}

namespace {

// A window whose worker keeps handing values to it, the way a search or a folder walk does.
class WorkingWindow : public QWidget {
public:
    explicit WorkingWindow(std::shared_ptr<std::atomic<int>> handOffsRefused) : refused_(std::move(handOffsRefused))
    {
        // The lambda holds its own share of the counter and does not reach it through `this`,
        // because it may still count a refusal while the window's members are being destroyed.
        worker = Task::Run([this, refused = refused_](const CancellationToken& token) {
            while (!token.Cancelled()) {
                if (!RunOnUiThreadSync(this, [this] { ++applied; }))
                    ++*refused;
            }
        });
    }

    // Declared before `worker` and therefore destroyed after it, so it still exists while the
    // worker is being waited for.
    int applied = 0;
    Task worker;  // destroyed first: cancels the worker and waits for it

private:
    std::shared_ptr<std::atomic<int>> refused_;
};

}  // namespace

TEST(Threading, DestroyingAWindowWhileItsWorkerWaitsInASyncHandOffDoesNotDeadlock)
{
    auto refused = std::make_shared<std::atomic<int>>(0);
    for (int round = 0; round < 20; ++round) {
        auto* window = new WorkingWindow(refused);
        if (round % 2)
            QTest::qWait(2);  // let some hand-offs through first
        // No events are processed between here and the delete, so the pending hand-off cannot
        // complete and the worker is sure to be blocked when the destructor starts.
        ASSERT_TRUE(spinUntil([&] { return window->worker.WaitingForUiThread(); }));
        Task* worker = &window->worker;
        const int before = refused->load();
        delete window;  // cancels and waits while the worker is blocked towards this window
        // Exactly one refusal: the blocked call returns false, and the loop then sees the
        // cancelled token and ends without another call.
        EXPECT_EQ(refused->load(), before + 1) << round;
        (void)worker;
    }
    QCoreApplication::processEvents();  // the abandoned calls find nothing to do
}

TEST(Threading, WaitingOnTheUiThreadRunsThePendingHandOffInOrder)
{
    QObject context;
    QStringList received;
    Task task = Task::Run([&](const CancellationToken&) {
        RunOnUiThreadQueued(&context, [&] { received << "a"; });
        RunOnUiThreadQueued(&context, [&] { received << "b"; });
        RunOnUiThreadSync(&context, [&] { received << "end"; });
    });
    // Wait() has to run the synchronous call itself, or both threads would wait for each other.
    // The calls queued before it must run first, hence "a", "b", "end".
    ASSERT_TRUE(task.Wait(10000));  // no event processing by the test itself
    EXPECT_EQ(received, (QStringList{"a", "b", "end"}));
    EXPECT_EQ(task.Status(), tsCompleted);
}

TEST(Threading, WaitFromInsideItsOwnHandOffReturnsAtOnce)
{
    QObject context;
    std::optional<bool> nestedWait;
    Task task;
    task = Task::Run([&](const CancellationToken&) {
        // The task cannot finish before this very call returns, so the inner Wait() must give up
        // with false. The lambda may use `task` although the worker can start before the
        // assignment is done: the call runs only inside the outer Wait(), after it.
        RunOnUiThreadSync(&context, [&] { nestedWait = task.Wait(); });
    });
    ASSERT_TRUE(task.Wait(10000));
    EXPECT_EQ(nestedWait, std::optional<bool>(false));
    EXPECT_EQ(task.Status(), tsCompleted);
}

TEST(Threading, CancelledTaskDeliversNothingFurther)
{
    QObject context;
    std::atomic<int> posted{0};
    std::atomic<bool> release{false};
    int delivered = 0;
    std::optional<bool> syncDelivered;
    Task task = Task::Run([&](const CancellationToken& token) {
        // `posted` goes up after each hand-off is queued, so a count of 3 means that all three are
        // in the queue.
        for (int i = 0; i < 3; ++i, ++posted)
            RunOnUiThreadQueued(&context, [&] { ++delivered; });
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        syncDelivered = RunOnUiThreadSync(&context, [&] { ++delivered; });
    });
    ASSERT_TRUE(spinUntil([&] { return posted == 3; }));
    // Cancelling before the release makes sure the synchronous call is made on a cancelled task.
    // The three queued earlier must be dropped too, which is why `delivered` stays 0.
    task.Cancel();
    release = true;
    ASSERT_TRUE(task.Wait(10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 0);
    EXPECT_EQ(syncDelivered, std::optional<bool>(false));
    EXPECT_EQ(task.Status(), tsCancelled);
}

TEST(Threading, TaskStatusFollowsItsBody)
{
    {
        Task task = Task::Run([](const CancellationToken&) {});
        ASSERT_TRUE(task.Wait(10000));
        EXPECT_EQ(task.Status(), tsCompleted);
        EXPECT_FALSE(task.Error());
    }
    {
        Task task = Task::Run([](const CancellationToken&) { throw std::runtime_error("disk gone"); });
        ASSERT_TRUE(task.Wait(10000));
        EXPECT_EQ(task.Status(), tsFaulted);
        EXPECT_TRUE(task.Error());
    }
    {
        // Abort() ends the task as cancelled, not faulted, although nobody called Cancel().
        Task task = Task::Run([](const CancellationToken&) { Abort(); });
        ASSERT_TRUE(task.Wait(10000));
        EXPECT_EQ(task.Status(), tsCancelled);
    }
    {
        std::atomic<int> steps{0};
        Task task = Task::Run([&](const CancellationToken& token) {
            while (!token.Cancelled()) {
                ++steps;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        ASSERT_TRUE(spinUntil([&] { return steps > 0; }));
        EXPECT_EQ(task.Status(), tsRunning);
        task.Cancel();
        ASSERT_TRUE(task.Wait(10000));
        EXPECT_EQ(task.Status(), tsCancelled);
    }
    {
        bool ran = false;
        Task task([&](const CancellationToken&) { ran = true; });
        EXPECT_EQ(task.Status(), tsCreated);
        EXPECT_FALSE(task.Wait(0));  // never started
        // Cancelling before the start keeps the body from ever running: Start() goes straight to
        // tsCancelled, and Wait() then reports the task as finished.
        task.Cancel();
        task.Start();
        EXPECT_EQ(task.Status(), tsCancelled);
        EXPECT_TRUE(task.Wait(10000));
        EXPECT_FALSE(ran);
    }
}

TEST(Threading, AssigningANewTaskCancelsAndWaitsForTheOldOne)
{
    std::atomic<bool> firstRuns{false};
    std::atomic<bool> firstStopped{false};
    Task task = Task::Run([&](const CancellationToken& token) {
        firstRuns = true;
        while (!token.Cancelled())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        firstStopped = true;
    });
    ASSERT_TRUE(spinUntil([&] { return firstRuns.load(); }));
    task = Task::Run([](const CancellationToken&) {});
    // Set only after the old body has left its loop, so finding it true here shows that the
    // assignment waited and did not just cancel.
    EXPECT_TRUE(firstStopped);
    ASSERT_TRUE(task.Wait(10000));
    EXPECT_EQ(task.Status(), tsCompleted);
}

TEST(Threading, ScopedTokenLetsAnyThreadGiveUpASyncHandOff)
{
    QObject context;
    CancellationToken token;
    std::atomic<bool> calling{false};
    std::optional<bool> delivered;
    bool ran = false;
    std::thread worker([&] {
        // This is a plain thread without a Task, so the scope is what ties the token to the
        // hand-offs made on it.
        CancellationScope scope(token);
        // Set just before the call, so the cancel may arrive before the hand-off or during it;
        // either way the answer must be false. The join processes no events, so the function
        // cannot slip in between.
        calling = true;
        delivered = RunOnUiThreadSync(&context, [&] { ran = true; });
    });
    ASSERT_TRUE(spinUntil([&] { return calling.load(); }));
    token.Cancel();
    worker.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, std::optional<bool>(false));
    EXPECT_FALSE(ran);
}

// Qt's drawing spreads large images over its global pool and waits for it on the window's
// thread; tasks blocked waiting for that thread must leave the global pool free.
TEST(Threading, TasksLeaveQtsGlobalPoolFree)
{
    std::atomic<bool> release{false};
    std::atomic<int> started{0};
    std::atomic<int> onGlobalPool{0};
    std::vector<Task> tasks;
    // As many tasks as the ideal thread count, held in their loops together, would fill a global
    // pool of the default size.
    for (int i = 0; i < QThread::idealThreadCount(); ++i)
        tasks.push_back(Task::Run([&](const CancellationToken&) {
            if (QThreadPool::globalInstance()->contains(QThread::currentThread()))
                ++onGlobalPool;
            ++started;
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }));
    ASSERT_TRUE(spinUntil([&] { return started == QThread::idealThreadCount(); }));
    EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), 0);
    EXPECT_EQ(onGlobalPool, 0);
    // Must come before the waits, since no task ends until it is set.
    release = true;
    for (Task& task : tasks)
        EXPECT_TRUE(task.Wait());
}
