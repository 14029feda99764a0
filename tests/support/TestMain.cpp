// Entry point shared by every test executable: one application object for the process and a
// fresh temporary home for every test, so no test reads or writes the real profile.
#include "support/TempHome.h"

#include "platform/Application.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QtGlobal>

namespace {

class TempHomeListener : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override { home_ = std::make_unique<testsupport::TempHome>(); }
    void OnTestEnd(const testing::TestInfo&) override { home_.reset(); }

private:
    std::unique_ptr<testsupport::TempHome> home_;
};

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tests run at the designed scale, whatever the machine's screen says.
    qputenv("QT_SCALE_FACTOR", "1");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");

    // The application is created inside a home of its own, so nothing it caches at start
    // points into the real profile.
    testsupport::TempHome processHome;
    // No session bus: a desktop set to dark must not turn a test dark.
    qputenv("DBUS_SESSION_BUS_ADDRESS", QFile::encodeName(QStringLiteral("unix:path=%1/no-session-bus").arg(processHome.path())));
    plat::Application app(argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new TempHomeListener);
    return RUN_ALL_TESTS();
}
