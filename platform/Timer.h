#pragma once

// The window timer: an interval, Enabled and an OnTimer callback, ticking on the thread the
// timer lives on (the user-interface thread for every timer of the programs).

#include <QObject>

#include <functional>

namespace plat {

class Timer : public QObject {
public:
    // The original's shortest period; shorter intervals tick at this rate, so animations
    // counted in ticks keep their length.
    static constexpr int MinimumInterval = 10;

    // Like the original: 1000 ms and enabled when created.
    explicit Timer(QObject* parent = nullptr);
    ~Timer() override;

    int Interval() const { return interval_; }
    // Restarts the period when the timer runs. 0 stops the ticks until a non-zero interval
    // is set (as the original, which never starts a timer of interval 0).
    void SetInterval(int ms);

    bool Enabled() const { return enabled_; }
    // Setting the value it already has changes nothing: a running timer keeps its current
    // period instead of starting a new one.
    void SetEnabled(bool enabled);

    // A paused timer keeps Enabled as it is but does not tick, for a control whose ticks would
    // only find it hidden: idle windows then do not wake a hundred times a second.
    bool Paused() const { return paused_; }
    void SetPaused(bool paused);

    const std::function<void()>& OnTimer() const { return onTimer_; }
    void SetOnTimer(std::function<void()> handler) { onTimer_ = std::move(handler); }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void restart();

    int interval_ = 1000;
    bool enabled_ = true;
    bool paused_ = false;
    int timerId_ = 0;
    std::function<void()> onTimer_;
};

}  // namespace plat
