#pragma once

// The end of a program that nobody asks: SIGTERM and SIGINT (a log-out, a shutdown, Ctrl+C in a
// terminal, a service manager) and the desktop's session end. The program closes as its close
// button would, without questions, and leaves its event loop with status 0.

#include <functional>

namespace plat {

// From now on, such an end runs `onEnd` on the user-interface thread (from the event loop,
// never inside the signal handler), then leaves every running event loop with status 0. A
// later call replaces `onEnd`. A further signal more than three seconds after the first (a
// program stuck in `onEnd`) ends the process as the signal would by default. Needs the
// application object.
void CloseOnSessionEnd(std::function<void()> onEnd);

// Closes every top-level window, as their close buttons would: the ending of a program with
// nothing of its own to keep.
void CloseAllWindows();

}  // namespace plat
