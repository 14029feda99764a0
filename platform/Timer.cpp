#include "platform/Timer.h"

#include "platform/Application.h"

#include <QTimerEvent>

#include <algorithm>

namespace plat {

Timer::Timer(QObject* parent) : QObject(parent)
{
    restart();
}

Timer::~Timer()
{
    if (timerId_)
        killTimer(timerId_);
}

void Timer::SetInterval(int ms)
{
    ms = std::max(ms, 0);
    if (ms == interval_)
        return;
    interval_ = ms;
    restart();
}

void Timer::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    restart();
}

void Timer::SetPaused(bool paused)
{
    if (paused == paused_)
        return;
    paused_ = paused;
    restart();
}

void Timer::restart()
{
    if (timerId_) {
        killTimer(timerId_);
        timerId_ = 0;
    }
    if (enabled_ && !paused_ && interval_ > 0)
        timerId_ = startTimer(std::max(interval_, MinimumInterval), Qt::PreciseTimer);
}

void Timer::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timerId_) {
        QObject::timerEvent(event);
        return;
    }
    if (!onTimer_)
        return;
    // The handler may stop, restart or destroy this timer, and replace or drop itself;
    // run a copy so that its captures outlive the call.
    const std::function<void()> handler = onTimer_;
    RunAtBoundary(handler);
}

}  // namespace plat
