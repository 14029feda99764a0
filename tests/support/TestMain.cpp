// Entry point shared by every test executable: one application object for the process and a
// fresh temporary home for every test, so no test reads or writes the real profile.
#include "support/Screens.h"
#include "support/TempHome.h"

#include "platform/Application.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <vector>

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
    // Tests run at the designed scale, whatever the machine's screen says; where a test file
    // asks for them, the off-screen platform adds screens at 1.25, 1.5 and 2 well away from the
    // designed one, for the tests of drawing at other scales (support/Screens.h).
    qputenv("QT_SCALE_FACTOR", "1");
    QTemporaryDir screensDir;
    QByteArray platform;
    if (testsupport::ScaledScreensWanted() && qgetenv("QT_QPA_PLATFORM") == "offscreen" && screensDir.isValid()) {
        QFile screens(screensDir.filePath(QStringLiteral("screens.json")));
        if (screens.open(QIODevice::WriteOnly)
            && screens.write(R"({"screens": [
                {"name": "designed", "x": 0, "y": 0, "width": 800, "height": 800, "logicalDpi": 96, "dpr": 1},
                {"name": "scaled125", "x": 10000, "y": 0, "width": 1600, "height": 1200, "logicalDpi": 96, "dpr": 1.25},
                {"name": "scaled2", "x": 20000, "y": 0, "width": 1600, "height": 1200, "logicalDpi": 96, "dpr": 2},
                {"name": "scaled15", "x": 30000, "y": 0, "width": 1600, "height": 1200, "logicalDpi": 96, "dpr": 1.5}]})")
                   > 0) {
            screens.close();
            // Given on the command line, not in the environment: programs a test starts
            // (another user's, too) make their own.
            platform = "offscreen:configfile=" + screens.fileName().toLocal8Bit();
        }
    } else {
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    }
    std::vector<char*> arguments(argv, argv + argc);
    char platformSwitch[] = "-platform";
    if (!platform.isEmpty()) {
        arguments.push_back(platformSwitch);
        arguments.push_back(platform.data());
    }
    int argumentCount = int(arguments.size());
    arguments.push_back(nullptr);

    // The application is created inside a home of its own, so nothing it caches at start
    // points into the real profile.
    testsupport::TempHome processHome;
    // No session bus: a desktop set to dark must not turn a test dark.
    qputenv("DBUS_SESSION_BUS_ADDRESS", QFile::encodeName(QStringLiteral("unix:path=%1/no-session-bus").arg(processHome.path())));
    plat::Application app(argumentCount, arguments.data());
    testing::UnitTest::GetInstance()->listeners().Append(new TempHomeListener);
    return RUN_ALL_TESTS();
}
