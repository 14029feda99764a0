#include "platform/SessionEnd.h"

#include "platform/Form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

// In a process of its own: SIGTERM (or SIGINT) arrives while a modal window waits; the handler
// runs from the event loop, the modal loop and the program's loop end, and the status is 0.
[[noreturn]] void endBySignalDuringAModalWindow(int signal)
{
    plat::CloseOnSessionEnd([] { std::fprintf(stderr, "handler ran\n"); });
    QTimer::singleShot(0, [signal] {
        plat::Form dialog;
        std::raise(signal);
        dialog.ShowModal();
        std::fprintf(stderr, "modal window ended\n");
    });
    std::exit(QApplication::exec());
}

}  // namespace

TEST(SessionEndDeathTest, SigtermAndSigintCloseThroughTheHandlerWithStatusZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(endBySignalDuringAModalWindow(SIGTERM), testing::ExitedWithCode(0), "handler ran\nmodal window ended");
    EXPECT_EXIT(endBySignalDuringAModalWindow(SIGINT), testing::ExitedWithCode(0), "handler ran\nmodal window ended");
}
