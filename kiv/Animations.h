#pragma once

// TIntAni: an integer animation on a thread of its own. It steps a value from StartValue by
// DeltaValue over Duration milliseconds in Step steps, shapes the progress with an easing
// curve, and hands every value to the user-interface thread, waiting until it has run there,
// so the callbacks may touch controls directly. The last value is delivered twice, then
// OnDone runs.
//
// Created suspended: set properties, then Start(). An animation runs once; every run is a new
// object. With FreeOnFinish the object deletes itself when its thread ends (the caller must
// not touch it after Start); otherwise the caller deletes it, which stops a running thread
// and waits for it.
//
// Shutdown: the hand-offs go to Target (the application when none is set). When the target
// is destroyed, or the application quits, the animation gives up its pending hand-off and
// ends without further callbacks, so closing a window or the program never waits on it.

#include <QObject>
#include <QPointer>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace kiv {

enum TAniKind : quint8 { akIn, akOut, akInOut };
enum TAniFunctionKind : quint8 {
    afkLinear,
    afkQuadratic,
    afkCubic,
    afkQuartic,
    afkQuintic,
    afkBack,
    afkBounce,
    afkExpo,
    afkSine,
    afkCircle,
};

using TAniSyncProc = std::function<void(int value)>;
using TAniDoneProc = std::function<void()>;
using TAniFunction = float (*)(float P);

// The easing function of a kind and a curve family; null when either is out of range.
TAniFunction SelectAniFunction(TAniKind kind, TAniFunctionKind functionKind);

namespace detail {
struct AniRun;
}

class TIntAni {
public:
    TIntAni(bool FreeOnFinish, TAniKind aAniKind, TAniFunctionKind aAniFunctionKind, int aStartValue, int aDeltaValue,
            TAniSyncProc aSyncProc, TAniDoneProc aDoneProc);
    ~TIntAni();
    TIntAni(const TIntAni&) = delete;
    TIntAni& operator=(const TIntAni&) = delete;

    // Runs the animation on its thread. Raises plat::Exception, and starts nothing, for a
    // Step or Duration of 0, or when it has been started before. With FreeOnFinish the object
    // may be gone when this returns.
    void Start();

    // The last value computed; 0 before the first step.
    int CurrentValue() const;
    // True once the thread has ended (after OnDone, or after giving up).
    bool Finished() const;
    // Waits for the thread to end. Not for the user-interface thread while the animation
    // needs it: there it would wait for itself.
    void WaitFor();

    const TAniSyncProc& OnSync() const { return FOnSync; }
    void SetOnSync(TAniSyncProc v) { FOnSync = std::move(v); }
    const TAniDoneProc& OnDone() const { return FOnDone; }
    void SetOnDone(TAniDoneProc v) { FOnDone = std::move(v); }
    quint8 Step() const { return FStep; }
    void SetStep(quint8 v) { FStep = v; }
    TAniKind AniKind() const { return FAniKind; }
    void SetAniKind(TAniKind v) { FAniKind = v; }
    TAniFunctionKind AniFunctionKind() const { return FAniFunctionKind; }
    void SetAniFunctionKind(TAniFunctionKind v) { FAniFunctionKind = v; }
    quint32 Duration() const { return FDuration; }
    void SetDuration(quint32 v) { FDuration = v; }
    int StartValue() const { return FStartValue; }
    void SetStartValue(int v) { FStartValue = v; }
    int DeltaValue() const { return FDeltaValue; }
    void SetDeltaValue(int v) { FDeltaValue = v; }
    // Where the values are handed: a control or window the callbacks touch. Its destruction
    // ends the animation. The application when null.
    QObject* Target() const { return FTarget; }
    void SetTarget(QObject* v) { FTarget = v; }

    // Ends every running animation without further callbacks and waits for their threads.
    // Runs by itself when the application quits and when it is destroyed.
    static void StopAll();
    // Animations whose thread has not ended yet.
    static int RunningCount();

private:
    // The easing function from AniKind and AniFunctionKind; false when either is out of range.
    bool UpdateFunction();

    TAniFunction AniFunction = nullptr;
    TAniSyncProc FOnSync;
    TAniDoneProc FOnDone;
    quint8 FStep = 25;
    TAniKind FAniKind;
    TAniFunctionKind FAniFunctionKind;
    quint32 FDuration = 400;
    int FStartValue;
    int FDeltaValue;
    QPointer<QObject> FTarget;

    bool freeOnFinish_;
    std::shared_ptr<detail::AniRun> run_;
};

}  // namespace kiv
