/*
 * Turns SIGTERM, SIGINT and the desktop's session end into one orderly exit through endNow. The
 * signal handler only writes a byte to a pipe; a socket notifier in the event loop drains it and
 * calls endNow, while the session manager's request calls endNow directly. The stored handler runs
 * at most once, then Qt is told to exit. CloseOnSessionEnd replaces the handler on each call but
 * installs the signals only on the first.
 */
#include "platform/SessionEnd.h"

#include "platform/Application.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace plat {

namespace {

// The self-pipe: the signal handler may only write to it; the event loop reads it.
int wakePipe[2] = {-1, -1};
volatile std::sig_atomic_t firstSignalAt = 0;  // seconds on the monotonic clock, 0 for none

long monotonicSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return long(now.tv_sec) + 1;  // never 0
}

void onEndSignal(int signal)
{
    // The handler may interrupt code that is about to test errno, and the write below can change
    // it.
    const int savedErrno = errno;
    const long now = monotonicSeconds();
    // Whole seconds are compared: with the first signal at 101, one at 103 only writes to the
    // pipe, one at 104 restores the default action. The signal stays blocked while its handler
    // runs, so the raised one strikes when this function returns.
    if (firstSignalAt != 0 && now - long(firstSignalAt) >= 3) {
        // The first one has not ended the program: this one does, as it would have by default.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
    }
    if (firstSignalAt == 0)
        firstSignalAt = std::sig_atomic_t(now);
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(wakePipe[1], &byte, 1);
    errno = savedErrno;
}

std::function<void()>& endHandler()
{
    static std::function<void()> handler;
    return handler;
}

void endNow()
{
    static bool ending = false;
    if (ending)
        return;
    ending = true;
    if (endHandler())
        RunAtBoundary(endHandler());
    QCoreApplication::exit(0);
}

bool installSignals()
{
    if (::pipe(wakePipe) != 0)
        return false;
    // Non-blocking at both ends: a full pipe cannot hang the signal handler, and the read loop
    // ends once the pipe is empty.
    for (int fd : wakePipe) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    auto* notifier = new QSocketNotifier(wakePipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char bytes[64];
        while (::read(wakePipe[0], bytes, sizeof bytes) > 0) {
        }
        endNow();
    });
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
#ifndef QT_NO_SESSIONMANAGER
    // The desktop's session manager asks before it ends the session; nothing is asked back.
    if (auto* gui = qobject_cast<QGuiApplication*>(qApp)) {
        QObject::connect(gui, &QGuiApplication::commitDataRequest, qApp,
                         [](QSessionManager& manager) {
                             manager.release();
                             endNow();
                         },
                         Qt::DirectConnection);
    }
#endif
    return true;
}

}  // namespace

void CloseOnSessionEnd(std::function<void()> onEnd)
{
    endHandler() = std::move(onEnd);
    static const bool installed = qApp && installSignals();
    Q_UNUSED(installed);
}

void CloseAllWindows()
{
    // Closing one window may delete another, so the list holds guarded pointers, which then read
    // as null.
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            windows.append(window);
    }
    for (const QPointer<QWidget>& window : windows) {
        if (window)
            window->close();
    }
}

}  // namespace plat
