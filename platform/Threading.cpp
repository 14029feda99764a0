#include "platform/Threading.h"

#include "platform/Exceptions.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace plat {

namespace detail {

// A synchronous hand-off. Guarded by handOffMutex().
struct HandOff {
    enum State : quint8 { Pending, Running, Done, Dropped };

    State state = Pending;
    QObject* context = nullptr;  // alive while Pending: its posted event is still queued
    std::function<void()> fn;
    std::exception_ptr error;
};

struct CancelState {
    std::atomic<bool> cancelled{false};
    std::shared_ptr<HandOff> waiting;  // the hand-off this token's thread waits on; guarded

    static const std::shared_ptr<CancelState>& Of(const CancellationScope* scope) { return scope->state_; }
    static CancellationToken TokenOf(std::shared_ptr<CancelState> state) { return CancellationToken(std::move(state)); }
};

struct TaskState {
    std::shared_ptr<CancelState> token = std::make_shared<CancelState>();
    Task::Body body;
    TTaskStatus status = tsCreated;  // guarded
    std::exception_ptr error;        // guarded
};

}  // namespace detail

using detail::CancelState;
using detail::HandOff;
using detail::TaskState;

namespace {

// One lock and one condition for every hand-off and task: few threads ever wait, and a
// single lock keeps the wake-ups (completion, drop, cancel) free of lost-signal races.
// The lock also orders a poster's writes before the user-interface thread reads them, in a
// way ThreadSanitizer sees (Qt's own event-queue lock is invisible to it).
std::mutex& handOffMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::condition_variable& handOffChanged()
{
    static std::condition_variable changed;
    return changed;
}

thread_local CancellationScope* tCurrentScope = nullptr;
thread_local TaskState* tCurrentTask = nullptr;
// True while this thread holds handOffMutex() to post an event: if Qt discards the event
// at once, its envelope is destroyed here and must not take the lock again.
thread_local bool tPosting = false;

std::shared_ptr<CancelState> currentToken()
{
    return tCurrentScope ? CancelState::Of(tCurrentScope) : nullptr;
}

bool isFinal(TTaskStatus status)
{
    return status == tsCompleted || status == tsCancelled || status == tsFaulted;
}

// Takes and drops the lock unless this thread holds it to post. Whatever travels in a posted
// event does this before it reads any of its members, so that the poster's writes are
// ordered before those reads in a way ThreadSanitizer sees too.
void acquirePoster()
{
    if (!tPosting) {
        std::lock_guard lock(handOffMutex());
    }
}

// Runs a claimed hand-off on the user-interface thread and wakes its waiter.
void runHandOff(HandOff& handOff)
{
    std::exception_ptr error;
    try {
        handOff.fn();
    } catch (...) {
        error = std::current_exception();
    }
    handOff.fn = nullptr;  // its captures go on this thread, as they were used here
    std::lock_guard lock(handOffMutex());
    handOff.error = error;
    handOff.state = HandOff::Done;
    handOffChanged().notify_all();
}

// The posted call of a synchronous hand-off. Moved into Qt's event; destroyed without having
// run when its target goes away first or the application ends.
class SyncEnvelope {
public:
    explicit SyncEnvelope(std::shared_ptr<HandOff> handOff) : handOff_(std::move(handOff)) {}
    SyncEnvelope(SyncEnvelope&&) noexcept = default;
    SyncEnvelope& operator=(SyncEnvelope&&) = delete;

    ~SyncEnvelope()
    {
        std::unique_lock lock(handOffMutex(), std::defer_lock);
        if (!tPosting)
            lock.lock();  // before reading any member
        if (handOff_ && handOff_->state == HandOff::Pending) {
            handOff_->state = HandOff::Dropped;
            handOffChanged().notify_all();
        }
    }

    void operator()()
    {
        {
            std::lock_guard lock(handOffMutex());
            if (handOff_->state != HandOff::Pending)
                return;  // abandoned by a cancelled waiter, or already run by Task::Wait
            handOff_->state = HandOff::Running;
        }
        runHandOff(*handOff_);
    }

private:
    std::shared_ptr<HandOff> handOff_;
};

// The posted call of a queued hand-off.
class QueuedEnvelope {
public:
    QueuedEnvelope(std::shared_ptr<CancelState> token, std::function<void()> fn)
        : token_(std::move(token)), fn_(std::move(fn))
    {
    }
    QueuedEnvelope(QueuedEnvelope&&) noexcept = default;
    QueuedEnvelope& operator=(QueuedEnvelope&&) = delete;

    ~QueuedEnvelope() { acquirePoster(); }  // before the members go

    void operator()()
    {
        acquirePoster();
        if (token_ && token_->cancelled.load())
            return;
        fn_();
    }

private:
    std::shared_ptr<CancelState> token_;
    std::function<void()> fn_;
};

// Posts an envelope built from `args` as a call on `context`'s thread. The caller holds
// handOffMutex(), so that the call, which takes it first, sees everything written before.
template <typename E, typename... Args>
void postLocked(QObject* context, Args&&... args)
{
    struct Posting {
        Posting() { tPosting = true; }
        ~Posting() { tPosting = false; }
    } posting;
    E envelope(std::forward<Args>(args)...);
    QMetaObject::invokeMethod(context, std::move(envelope), Qt::QueuedConnection);
}  // the moved-from envelope goes first, while this thread still counts as posting

// The pool's job for one task. A runnable of our own rather than a std::function handed to
// the pool: the pool passes it between threads under Qt's lock, which ThreadSanitizer cannot
// see, and only the virtual call to run() happens before our own lock orders the hand-over.
class TaskRunnable : public QRunnable {
public:
    explicit TaskRunnable(std::shared_ptr<TaskState> state) : state_(std::move(state)) { setAutoDelete(true); }

    void run() override
    {
        std::shared_ptr<TaskState> state;
        {
            std::lock_guard lock(handOffMutex());
            state = std::move(state_);
        }
        TTaskStatus status = tsCompleted;
        std::exception_ptr error;
        if (state->token->cancelled.load()) {
            status = tsCancelled;  // cancelled before it started: the body never runs
        } else {
            const CancellationToken token = CancelState::TokenOf(state->token);
            CancellationScope scope(token);
            TaskState* previousTask = tCurrentTask;
            tCurrentTask = state.get();
            try {
                state->body(token);
            } catch (const EAbort&) {
                status = tsCancelled;  // the silent abort ends a body like a cancel
            } catch (...) {
                status = tsFaulted;
                error = std::current_exception();
            }
            tCurrentTask = previousTask;
            if (status == tsCompleted && state->token->cancelled.load())
                status = tsCancelled;
        }
        Task::Body finishedBody;  // its captures go after the lock, on this thread
        std::lock_guard lock(handOffMutex());
        finishedBody = std::move(state->body);
        state->status = status;
        state->error = error;
        handOffChanged().notify_all();
    }

private:
    std::shared_ptr<TaskState> state_;
};

}  // namespace

// --- cancellation ---------------------------------------------------------------------------

CancellationToken::CancellationToken() : state_(std::make_shared<CancelState>()) {}

bool CancellationToken::Cancelled() const
{
    return state_->cancelled.load();
}

void CancellationToken::Cancel() const
{
    std::lock_guard lock(handOffMutex());
    state_->cancelled.store(true);
    handOffChanged().notify_all();
}

CancellationScope::CancellationScope(const CancellationToken& token)
    : state_(token.state_), previous_(tCurrentScope)
{
    tCurrentScope = this;
}

CancellationScope::~CancellationScope()
{
    tCurrentScope = previous_;
}

// --- hand-offs ------------------------------------------------------------------------------

bool IsUiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool RunOnUiThreadSync(QObject* context, std::function<void()> fn)
{
    if (!context || !QCoreApplication::instance())
        return false;
    const std::shared_ptr<CancelState> token = currentToken();
    if (token && token->cancelled.load())
        return false;
    if (IsUiThread()) {
        fn();
        return true;
    }

    auto handOff = std::make_shared<HandOff>();
    handOff->context = context;
    handOff->fn = std::move(fn);

    HandOff::State outcome;
    std::exception_ptr error;
    std::function<void()> notRun;  // released after the lock
    {
        std::unique_lock lock(handOffMutex());
        postLocked<SyncEnvelope>(context, handOff);
        if (token) {
            token->waiting = handOff;
            handOffChanged().notify_all();  // a Task::Wait on the user-interface thread can run it
        }
        handOffChanged().wait(lock, [&] {
            return handOff->state == HandOff::Done || handOff->state == HandOff::Dropped
                || (handOff->state == HandOff::Pending && token && token->cancelled.load());
        });
        if (token)
            token->waiting = nullptr;
        if (handOff->state == HandOff::Pending)
            handOff->state = HandOff::Dropped;  // cancelled before its turn; the event skips it
        outcome = handOff->state;
        error = handOff->error;
        if (outcome == HandOff::Dropped)
            notRun = std::move(handOff->fn);
    }
    if (error)
        std::rethrow_exception(error);
    return outcome == HandOff::Done;
}

void RunOnUiThreadQueued(QObject* context, std::function<void()> fn)
{
    if (!context || !QCoreApplication::instance())
        return;
    std::shared_ptr<CancelState> token = currentToken();
    if (token && token->cancelled.load())
        return;
    // Also posted from the user-interface thread, so that it runs after what the caller is
    // doing, as it would from a worker.
    std::lock_guard lock(handOffMutex());
    postLocked<QueuedEnvelope>(context, std::move(token), std::move(fn));
}

// --- tasks ----------------------------------------------------------------------------------

Task::Task(Body body) : state_(std::make_shared<TaskState>())
{
    state_->body = std::move(body);
}

Task& Task::operator=(Task&& other) noexcept
{
    if (this != &other) {
        Task old(std::move(*this));  // cancelled and waited for when it goes
        state_ = std::move(other.state_);
    }
    return *this;
}

namespace {

// Tasks have a pool of their own. Qt's drawing spreads large images over its global pool and
// waits for it on the window's thread, while a task waiting there for a hand-off to that thread
// would hold a pool thread: sharing one pool could stop both.
QThreadPool& taskPool()
{
    static QThreadPool pool;
    return pool;
}

}  // namespace

Task::~Task()
{
    if (!state_)
        return;
    Cancel();
    Wait();
}

Task Task::Run(Body body)
{
    Task task(std::move(body));
    task.Start();
    return task;
}

void Task::Start()
{
    if (!state_)
        return;
    std::lock_guard lock(handOffMutex());
    if (state_->status != tsCreated)
        return;
    state_->status = tsRunning;
    // Built under the lock: the pool thread takes it before touching the runnable's members.
    taskPool().start(new TaskRunnable(state_));
}

void Task::Cancel()
{
    if (!state_)
        return;
    std::lock_guard lock(handOffMutex());
    state_->token->cancelled.store(true);
    if (state_->status == tsCreated)
        state_->status = tsCancelled;
    handOffChanged().notify_all();
}

TTaskStatus Task::Status() const
{
    if (!state_)
        return tsCreated;
    std::lock_guard lock(handOffMutex());
    return state_->status;
}

std::exception_ptr Task::Error() const
{
    if (!state_)
        return nullptr;
    std::lock_guard lock(handOffMutex());
    return state_->error;
}

bool Task::WaitingForUiThread() const
{
    if (!state_)
        return false;
    std::lock_guard lock(handOffMutex());
    const HandOff* handOff = state_->token->waiting.get();
    return handOff && handOff->state == HandOff::Pending;
}

bool Task::Wait(int timeoutMs)
{
    // A local reference: what runs meanwhile on this thread may destroy this handle.
    const std::shared_ptr<TaskState> state = state_;
    if (!state || tCurrentTask == state.get())
        return false;
    const bool onUiThread = IsUiThread();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);

    std::unique_lock lock(handOffMutex());
    for (;;) {
        if (isFinal(state->status))
            return true;
        if (state->status == tsCreated)
            return false;
        const std::shared_ptr<HandOff> handOff = state->token->waiting;
        if (onUiThread && handOff) {
            if (handOff->state == HandOff::Running)
                return false;  // it runs further up this very thread's stack
            if (handOff->state == HandOff::Pending && !state->token->cancelled.load()) {
                // Deliver the calls queued for the same target, this one among them, in order.
                QObject* context = handOff->context;
                lock.unlock();
                QCoreApplication::sendPostedEvents(context, QEvent::MetaCall);
                lock.lock();
                if (handOff->state == HandOff::Pending && !state->token->cancelled.load()) {
                    handOff->state = HandOff::Running;  // not delivered: run it here
                    lock.unlock();
                    runHandOff(*handOff);
                    lock.lock();
                }
                continue;
            }
        }
        if (timeoutMs < 0)
            handOffChanged().wait(lock);
        else if (handOffChanged().wait_until(lock, deadline) == std::cv_status::timeout)
            return isFinal(state->status);
    }
}

}  // namespace plat
