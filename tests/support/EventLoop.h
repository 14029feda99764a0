#pragma once

// Waiting in a test for what the event loop brings, by the state waited for and never by a
// guessed time: a busy machine may give the process no processor for longer than any guess.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QThread>
#include <QTimer>

// Runs the event loop until `finished` says so or 10 s have passed (a deadline that only catches
// a hang); false on the timeout. QTest::qWaitFor with the suite's deadline.
template <typename F>
bool RunUntil(F finished)
{
    return QTest::qWaitFor(finished, 10000);
}

// Polls `reached` without running the event loop until it says so or 10 s have passed; false on
// the timeout. For waiting on another thread to get somewhere while the events it posts stay
// undelivered (a hand-off that is to stay pending).
template <typename F>
bool PollWithoutEvents(F reached)
{
    const QDeadlineTimer deadline(10000);
    while (!reached()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(1);
    }
    return true;
}

// Delivers the events already posted (queued calls included), and those they post in turn: for
// a check that nothing more happens after a step whose follow-ups travel as posted events.
inline void DeliverPosted()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Runs the event loop until a timer of `intervalMs` of its own has fired `ticks` times (false
// when that takes over 10 s): by then every timer of that interval or shorter has had as many
// chances to fire, however busy the machine. For a check that a timer does not fire (again).
inline bool RunTimerTicks(int intervalMs, int ticks)
{
    QTimer counter;
    int fired = 0;
    QObject::connect(&counter, &QTimer::timeout, [&fired] { ++fired; });
    counter.setTimerType(Qt::PreciseTimer);
    counter.start(intervalMs);
    return QTest::qWaitFor([&fired, ticks] { return fired >= ticks; }, 10000);
}
