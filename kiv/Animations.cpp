#include "kiv/Animations.h"

#include "kiv/EasingCollection.h"
#include "kiv/Rounding.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/Threading.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace kiv {

namespace detail {

// One run of an animation: what its thread needs, shared between the thread, the handle and
// the registry of running animations. Guarded by the registry's lock unless noted.
struct AniRun {
    // Taken at Start, read only by the thread (and the user-interface side of its hand-offs).
    TAniFunction function = nullptr;
    quint8 steps = 0;
    quint32 duration = 0;
    int startValue = 0;
    int deltaValue = 0;
    TAniSyncProc onSync;  // called on the user-interface thread only
    TAniDoneProc onDone;
    bool hasTarget = false;
    QPointer<QObject> target;  // read on the user-interface thread only
    TIntAni* selfToFree = nullptr;

    std::atomic<int> current{0};
    plat::CancellationToken token;
    std::thread thread;  // joinable for an animation its caller frees

    bool cancelled = false;
    bool finished = false;
    bool inCallback = false;
};

}  // namespace detail

using detail::AniRun;

namespace {

// Every animation whose thread has not ended, so the application's end can stop them.
struct AniRegistry {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::shared_ptr<AniRun>> live;
    QPointer<QCoreApplication> hookedApp;
};

AniRegistry& registry()
{
    static auto* r = new AniRegistry;  // never destroyed: threads may still touch it at exit
    return *r;
}

void cancelLocked(AniRun& run)
{
    run.cancelled = true;
    run.token.Cancel();  // wakes a hand-off the thread waits on
    registry().changed.notify_all();
}

// Sleeps `ms` milliseconds unless the run is cancelled first; false when cancelled.
bool sleepFor(AniRun& run, quint32 ms)
{
    AniRegistry& r = registry();
    std::unique_lock lock(r.mutex);
    r.changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return run.cancelled; });
    return !run.cancelled;
}

bool isCancelled(AniRun& run)
{
    std::lock_guard lock(registry().mutex);
    return run.cancelled;
}

void reportCallbackError(const std::exception& error)
{
    if (plat::Application* app = plat::Application::Instance())
        app->HandleException(error);
}

// Runs one callback on the user-interface thread and waits; false when the animation is to
// end: the hand-off was dropped (application gone, run cancelled) or the target is gone.
bool handOff(const std::shared_ptr<AniRun>& run, bool done)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    const bool ran = plat::RunOnUiThreadSync(app, [run, done] {
        AniRegistry& r = registry();
        {
            std::lock_guard lock(r.mutex);
            if (run->cancelled)
                return;
            if (run->hasTarget && !run->target) {
                cancelLocked(*run);
                return;
            }
            run->inCallback = true;
        }
        try {
            if (done) {
                if (run->onDone)
                    run->onDone();
            } else if (run->onSync) {
                run->onSync(run->current.load());
            }
        } catch (const std::exception& error) {
            {
                std::lock_guard lock(r.mutex);
                cancelLocked(*run);
            }
            reportCallbackError(error);
        } catch (...) {
            std::lock_guard lock(r.mutex);
            cancelLocked(*run);
        }
        std::lock_guard lock(r.mutex);
        run->inCallback = false;
        r.changed.notify_all();
    });
    return ran && !isCancelled(*run);
}

void execute(std::shared_ptr<AniRun> run)
{
    {
        plat::CancellationScope scope(run->token);
        if (run->function) {
            const quint8 steps = run->steps;
            const quint32 duration = run->duration;
            const qint64 timeout = RoundHalfEven(double(duration) / double(steps));
            bool going = true;
            for (int i = 1; i <= steps && going; ++i) {
                const float P = float(static_cast<long double>(qint64(i) * timeout) / duration);
                const qint64 eased = RoundHalfEven(double(run->function(P)) * double(run->deltaValue));
                run->current.store(int(qint64(run->startValue) + eased));
                going = handOff(run, false) && sleepFor(*run, quint32(timeout));
            }
            if (going && handOff(run, false))
                handOff(run, true);
        }
    }

    TIntAni* self = nullptr;
    TAniSyncProc onSync;
    TAniDoneProc onDone;
    AniRegistry& r = registry();
    {
        std::lock_guard lock(r.mutex);
        self = run->selfToFree;
        onSync = std::move(run->onSync);
        onDone = std::move(run->onDone);
    }
    delete self;  // FreeOnFinish
    onSync = nullptr;
    onDone = nullptr;
    std::lock_guard lock(r.mutex);
    std::erase(r.live, run);
    run->finished = true;
    run.reset();  // the run's own members go before anyone learns this thread has ended
    r.changed.notify_all();
}

void hookApplication()
{
    QCoreApplication* app = QCoreApplication::instance();
    AniRegistry& r = registry();
    if (!app || r.hookedApp == app)
        return;
    r.hookedApp = app;
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, &TIntAni::StopAll);
    qAddPostRoutine(&TIntAni::StopAll);
}

}  // namespace

TAniFunction SelectAniFunction(TAniKind kind, TAniFunctionKind functionKind)
{
    using C = TIntAniCollection;
    static constexpr TAniFunction table[3][10] = {
        {C::Linear, C::Quadratic_In, C::Cubic_In, C::Quartic_In, C::Quintic_In, C::Back_In, C::Bounce_In, C::Expo_In,
         C::Sine_In, C::Circle_In},
        {C::Linear, C::Quadratic_Out, C::Cubic_Out, C::Quartic_Out, C::Quintic_Out, C::Back_Out, C::Bounce_Out,
         C::Expo_Out, C::Sine_Out, C::Circle_Out},
        {C::Linear, C::Quadratic_InOut, C::Cubic_InOut, C::Quartic_InOut, C::Quintic_InOut, C::Back_InOut,
         C::Bounce_InOut, C::Expo_InOut, C::Sine_InOut, C::Circle_InOut},
    };
    if (kind > akInOut || functionKind > afkCircle)
        return nullptr;
    return table[kind][functionKind];
}

TIntAni::TIntAni(bool FreeOnFinish, TAniKind aAniKind, TAniFunctionKind aAniFunctionKind, int aStartValue,
                 int aDeltaValue, TAniSyncProc aSyncProc, TAniDoneProc aDoneProc)
    : FOnSync(std::move(aSyncProc)),
      FOnDone(std::move(aDoneProc)),
      FAniKind(aAniKind),
      FAniFunctionKind(aAniFunctionKind),
      FStartValue(aStartValue),
      FDeltaValue(aDeltaValue),
      freeOnFinish_(FreeOnFinish)
{
    UpdateFunction();
}

TIntAni::~TIntAni()
{
    if (freeOnFinish_ || !run_ || !run_->thread.joinable())
        return;
    bool detach = false;
    {
        std::lock_guard lock(registry().mutex);
        cancelLocked(*run_);
        // Freed from inside its own callback: the thread waits for that callback to return.
        detach = run_->inCallback && plat::IsUiThread();
    }
    if (detach)
        run_->thread.detach();
    else
        run_->thread.join();
}

bool TIntAni::UpdateFunction()
{
    AniFunction = SelectAniFunction(FAniKind, FAniFunctionKind);
    return AniFunction != nullptr;
}

void TIntAni::Start()
{
    if (run_)
        throw plat::Exception(QStringLiteral("The animation has been started already"));
    if (FStep == 0)
        throw plat::Exception(QStringLiteral("An animation needs at least one step"));
    if (FDuration == 0)
        throw plat::Exception(QStringLiteral("An animation needs a duration of at least 1 ms"));

    UpdateFunction();  // kind changes made since Create take effect
    auto run = std::make_shared<AniRun>();
    run->function = AniFunction;
    run->steps = FStep;
    run->duration = FDuration;
    run->startValue = FStartValue;
    run->deltaValue = FDeltaValue;
    run->onSync = FOnSync;
    run->onDone = FOnDone;
    run->hasTarget = !FTarget.isNull();
    run->target = FTarget;
    run->selfToFree = freeOnFinish_ ? this : nullptr;
    run_ = run;

    AniRegistry& r = registry();
    hookApplication();
    std::lock_guard lock(r.mutex);  // the thread's first look at the run waits for this
    r.live.push_back(run);
    if (freeOnFinish_)
        std::thread(execute, run).detach();  // `this` may be gone at any moment from here on
    else
        run->thread = std::thread(execute, run);
}

int TIntAni::CurrentValue() const
{
    return run_ ? run_->current.load() : 0;
}

bool TIntAni::Finished() const
{
    if (!run_)
        return false;
    std::lock_guard lock(registry().mutex);
    return run_->finished;
}

void TIntAni::WaitFor()
{
    if (run_ && run_->thread.joinable())
        run_->thread.join();
}

void TIntAni::StopAll()
{
    AniRegistry& r = registry();
    std::unique_lock lock(r.mutex);
    for (const auto& run : r.live)
        cancelLocked(*run);
    // A run whose callback is on this thread's stack ends once that callback returns.
    r.changed.wait(lock, [&] {
        return std::all_of(r.live.begin(), r.live.end(), [](const auto& run) { return run->inCallback; });
    });
}

int TIntAni::RunningCount()
{
    AniRegistry& r = registry();
    std::lock_guard lock(r.mutex);
    return int(r.live.size());
}

}  // namespace kiv
