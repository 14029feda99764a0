/*
 * Checks that exceptions raised in event handlers, slots, control callbacks and timer ticks are
 * stopped and reported, and that the program goes on working. A probe takes the place of the error
 * box and collects messages, while posted actions, simulated input or a timer make handlers raise.
 * The checks then look at which messages arrived and whether later work still ran. Abort is the
 * silent case: it ends a handler without a message. One test puts the real box back and has it
 * answered.
 */
#include "platform/Application.h"

#include "platform/Control.h"
#include "platform/Exceptions.h"
#include "platform/Timer.h"
#include "support/ModalAnswer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <stdexcept>

using namespace plat;

namespace {

// Runs the action of each posted event in turn; the action may throw.
class Handler : public QObject {
public:
    // An action and its event are queued together, so event() finds one action per user event. Qt
    // delivers posted events of equal priority in order, which keeps the two queues in step.
    void post(std::function<void()> action)
    {
        actions_.append(std::move(action));
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        // The action leaves the list before it runs, so one that throws is not run again by the
        // next event.
        actions_.takeFirst()();
        return true;
    }

private:
    QList<std::function<void()>> actions_;
};

// Collects messages in place of the error box for as long as it lives. The installed callback
// holds this object's address, so a probe must not be copied or moved, and a second one would
// replace the first one's callback.
class ErrorBoxProbe {
public:
    ErrorBoxProbe()
    {
        Application::Instance()->SetErrorBox([this](const QString& message) { messages << message; });
    }
    // Passing nullptr brings back the real box, and it happens before messages is destroyed.
    ~ErrorBoxProbe() { Application::Instance()->SetErrorBox(nullptr); }
    QStringList messages;
};

}  // namespace

TEST(Application, ExceptionsEscapingHandlersAreReportedAndTheLoopGoesOn)
{
    ErrorBoxProbe errors;
    Handler handler;
    int handled = 0;
    // Six events go through one processEvents call. The abort adds no message, 42 carries no text
    // and gets the general one, and the two counting actions run although others failed before
    // them.
    handler.post([] { Abort(); });
    handler.post([] { throw std::runtime_error("Disk full"); });
    handler.post([&] { ++handled; });
    handler.post([] { throw EConvertError("'abc' is not a valid integer value"); });
    handler.post([] { throw 42; });
    handler.post([&] { ++handled; });
    QCoreApplication::processEvents();
    EXPECT_EQ(errors.messages,
              (QStringList{"Disk full", "'abc' is not a valid integer value", "An unexpected error occurred."}));
    EXPECT_EQ(handled, 2);
}

TEST(Application, ExceptionFromAClickHandlerReachesTheErrorBox)
{
    ErrorBoxProbe errors;
    QPushButton button("Save");
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        if (++clicks == 1)
            throw EInOutError("Cannot create file \"/root/x.doc\"");
    });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(errors.messages, QStringList{"Cannot create file \"/root/x.doc\""});
    QTest::mouseClick(&button, Qt::LeftButton);  // the button still works
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(button.isDown());
}

TEST(Application, TheRealErrorBoxShowsTheMessageModally)
{
    Application::Instance()->SetErrorBox(nullptr);
    Handler handler;
    bool after = false;
    // This must exist before events are processed, because the modal box holds up the handler that
    // raised until it is answered.
    testsupport::ModalAnswer ok("OK");
    handler.post([] { throw std::runtime_error("Disk full"); });
    handler.post([&] { after = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return after; }, 10000));
    EXPECT_TRUE(ok.answered());
    EXPECT_TRUE(ok.windowText().contains("Disk full"));
}

TEST(Application, RunAtBoundaryReportsWhatItsActionRaises)
{
    ErrorBoxProbe errors;
    bool after = false;
    // There is no event loop around these calls, so RunAtBoundary itself has to catch; reaching
    // the next line is part of the check.
    RunAtBoundary([] { Abort(); });
    RunAtBoundary([] { throw EConvertError("'x' is not a valid integer value"); });
    RunAtBoundary([&] { after = true; });
    EXPECT_TRUE(after);
    EXPECT_EQ(errors.messages, QStringList{"'x' is not a valid integer value"});

    // As a slot: the signal's arguments reach the handler.
    QPushButton button("Toggle");
    button.setCheckable(true);
    QList<bool> seen;
    // The argument is recorded before the raise, so seen shows that the signal's value came
    // through even though the handler failed.
    QObject::connect(&button, &QPushButton::toggled, AtBoundary([&](bool checked) {
                         seen << checked;
                         throw EInOutError("Disk full");
                     }));
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(seen, QList<bool>{true});
    EXPECT_EQ(errors.messages.last(), QStringLiteral("Disk full"));
}

// The platform applies the boundary where it calls a control's handlers and a timer's tick:
// a handler that raises is reported once and the control goes on working.
TEST(Application, ControlAndTimerHandlersRunAtTheBoundary)
{
    ErrorBoxProbe errors;
    QWidget window;
    window.resize(200, 100);
    auto* control = new CustomControl(&window);
    control->SetBounds(10, 10, 80, 40);
    control->SetTabStop(true);
    window.show();
    QApplication::setActiveWindow(&window);
    // Keyboard focus needs an active window, so the test waits for it before sending input.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    int clicks = 0;
    control->OnClick = [&](QObject*) {
        if (++clicks == 1)
            throw EInOutError("Cannot create file");
    };
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(errors.messages, QStringList{"Cannot create file"});

    control->OnKeyUp = [](QObject*, quint16& key, TShiftState) {
        // Qt::Key_S has the same value as the character 'S', so the first key aborts and X goes on
        // to the error.
        if (key == 'S')
            Abort();  // silent
        throw EConvertError("Bad key");
    };
    control->setFocus();
    QTest::keyClick(control, Qt::Key_S);
    QTest::keyClick(control, Qt::Key_X);
    EXPECT_EQ(errors.messages, (QStringList{"Cannot create file", "Bad key"}));

    Timer timer;
    int ticks = 0;
    timer.SetInterval(10);
    // Only the first tick raises. Reaching three shows that the timer kept running, and "Tick
    // failed" stays the last message.
    timer.SetOnTimer([&] {
        if (++ticks == 1)
            throw std::runtime_error("Tick failed");
    });
    timer.SetEnabled(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 5000));
    timer.SetEnabled(false);
    EXPECT_EQ(errors.messages.last(), QStringLiteral("Tick failed"));
}
