#include "platform/Application.h"

#include "platform/Exceptions.h"
#include "support/ModalAnswer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <stdexcept>

using namespace plat;

namespace {

// Runs the action of each posted event in turn; the action may throw.
class Handler : public QObject {
public:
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
        actions_.takeFirst()();
        return true;
    }

private:
    QList<std::function<void()>> actions_;
};

class ErrorBoxProbe {
public:
    ErrorBoxProbe()
    {
        Application::Instance()->SetErrorBox([this](const QString& message) { messages << message; });
    }
    ~ErrorBoxProbe() { Application::Instance()->SetErrorBox(nullptr); }
    QStringList messages;
};

}  // namespace

TEST(Application, ExceptionsEscapingHandlersAreReportedAndTheLoopGoesOn)
{
    ErrorBoxProbe errors;
    Handler handler;
    int handled = 0;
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
    testsupport::ModalAnswer ok("OK");
    handler.post([] { throw std::runtime_error("Disk full"); });
    handler.post([&] { after = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return after; }, 10000));
    EXPECT_TRUE(ok.answered());
    EXPECT_TRUE(ok.windowText().contains("Disk full"));
}
