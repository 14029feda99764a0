#pragma once

// Hand-offs from worker threads to the user-interface thread, and tasks on the default
// thread pool.
//
// A hand-off names a target object (`context`, living on the user-interface thread). When
// the target has been destroyed by the time the hand-off would run, the hand-off is dropped.
//
// Shutdown without deadlock: a window that owns a task cancels it and waits for it when it
// is destroyed, while the task's worker may be blocked in RunOnUiThreadSync towards that very
// window. A synchronous hand-off therefore also gives up (returns false, nothing runs) when
// the cancellation token of its thread is cancelled while the hand-off still waits for its
// turn. Task bodies run with their task's token as the thread's token; other threads can
// install one with CancellationScope.

#include <QObject>

#include <exception>
#include <functional>
#include <memory>

namespace plat {

namespace detail {
struct CancelState;
struct TaskState;
}  // namespace detail

// A shared cancellation flag. Copies refer to the same flag.
class CancellationToken {
public:
    CancellationToken();

    bool Cancelled() const;
    // Also wakes a synchronous hand-off that a thread under this token waits on.
    void Cancel() const;

private:
    friend class CancellationScope;
    friend struct detail::CancelState;
    explicit CancellationToken(std::shared_ptr<detail::CancelState> state) : state_(std::move(state)) {}

    std::shared_ptr<detail::CancelState> state_;
};

// Makes `token` the current thread's token for as long as it lives (scopes nest).
class CancellationScope {
public:
    explicit CancellationScope(const CancellationToken& token);
    ~CancellationScope();
    CancellationScope(const CancellationScope&) = delete;
    CancellationScope& operator=(const CancellationScope&) = delete;

private:
    friend struct detail::CancelState;
    std::shared_ptr<detail::CancelState> state_;
    CancellationScope* previous_;
};

// True on the thread of the application object.
bool IsUiThread();

// Runs `fn` on the user-interface thread and waits until it has run; runs it at once when
// called on that thread. Returns false, without running `fn`, when `context` is null or is
// destroyed before its turn, when there is no application, or when the current thread's
// cancellation token is (or becomes, while waiting) cancelled. An exception from `fn` is
// raised again in the caller.
bool RunOnUiThreadSync(QObject* context, std::function<void()> fn);

// Posts `fn` to the user-interface thread and returns at once; hand-offs run in the order
// they were posted. Dropped when `context` is null or destroyed before its turn, or when
// the poster's cancellation token is cancelled before its turn. An exception from `fn`
// goes to the application's error handling, as for any event handler.
void RunOnUiThreadQueued(QObject* context, std::function<void()> fn);

enum TTaskStatus : quint8 { tsCreated, tsRunning, tsCompleted, tsCancelled, tsFaulted };

// A body run on the tasks' own thread pool (as many threads as cores). The handle owns the
// task: destroying it, or assigning another task to it, cancels the task and waits for it.
class Task {
public:
    using Body = std::function<void(const CancellationToken& token)>;

    Task() = default;  // no task; Status() is tsCreated and Wait() returns false
    explicit Task(Body body);
    Task(Task&& other) noexcept = default;
    Task& operator=(Task&& other) noexcept;
    ~Task();

    // A task that has been started.
    static Task Run(Body body);

    bool IsValid() const { return state_ != nullptr; }

    // Starts a created task; does nothing to a started or cancelled one.
    void Start();
    // Asks the body to stop: its token reports cancelled, and a synchronous hand-off it waits
    // on gives up. A task that has not started never runs. The status becomes tsCancelled
    // when the body returns (at once for a task that had not started).
    void Cancel();
    TTaskStatus Status() const;
    // The exception that ended the body (status tsFaulted), else null. EAbort from the body
    // ends it as cancelled.
    std::exception_ptr Error() const;

    // Waits until the task has finished; false when it has not finished within `timeoutMs`
    // (-1: no limit) or was never started. On the user-interface thread, a synchronous
    // hand-off of the task's worker is run meanwhile (in order with what was handed over
    // before it), so waiting without cancelling cannot deadlock either. Called from inside
    // such a hand-off of the same task (the worker waits for the caller), or from the task's
    // own body, it returns false at once.
    bool Wait(int timeoutMs = -1);

    // True while the body waits in a synchronous hand-off that has not run yet.
    bool WaitingForUiThread() const;

private:
    std::shared_ptr<detail::TaskState> state_;
};

}  // namespace plat
