#pragma once

// Waiting in a test for what the event loop brings.

#include <QCoreApplication>
#include <QElapsedTimer>

// Runs the event loop until `finished` says so or 10 s have passed; false on the timeout.
template <typename F>
bool RunUntil(F finished)
{
    QElapsedTimer clock;
    clock.start();
    while (!finished()) {
        if (clock.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}
