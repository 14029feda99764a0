#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

// The user-interface thread's heartbeat: a 1 ms timer and the longest pause between two of its
// ticks (or since the last tick, when read).
class Heartbeat {
public:
    Heartbeat()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            maxGapNs_ = std::max(maxGapNs_, sinceTick_.nsecsElapsed());
            sinceTick_.restart();
        });
    }
    void start()
    {
        timer_.start();
        sinceTick_.start();
    }
    void stop()
    {
        maxGapNs_ = std::max(maxGapNs_, sinceTick_.nsecsElapsed());
        timer_.stop();
    }
    double maxGapMs() const { return double(maxGapNs_) / 1e6; }

private:
    QTimer timer_;
    QElapsedTimer sinceTick_;
    qint64 maxGapNs_ = 0;
};
