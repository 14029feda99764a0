#include "uninstaller/MainUnit.h"

#include "platform/Registry.h"

#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace uninstaller;

namespace {

AppOptions demoSettings()
{
    AppOptions settings;
    settings.AppName = "MyApp";
    settings.InstallPath = qEnvironmentVariable("HOME") + "/Programs/MyApp";
    settings.CreateDesktop = true;
    WriteBytes(settings.InstallPath + "/app", "x");
    return settings;
}

}  // namespace

TEST(UninstallerWindow, ShowsTheProgramAndPlacesItsControlsAsDesigned)
{
    TForm1 window(demoSettings());
    window.show();
    EXPECT_EQ(window.windowTitle(), "MyApp Uninstaller");
    EXPECT_EQ(window.size(), QSize(694, 371));
    EXPECT_EQ(window.ProgramTitle()->text(), "MyApp");
    EXPECT_EQ(window.NavigationUninstall()->geometry(), QRect(528, 312, 137, 41));
    EXPECT_EQ(window.NavigationExit()->geometry(), QRect(528, 312, 137, 41));
    EXPECT_TRUE(window.NavigationUninstall()->isVisible());
    EXPECT_FALSE(window.NavigationExit()->isVisible());
    EXPECT_FALSE(window.UninstallProgress()->isVisible());
}

TEST(UninstallerWindow, UninstallRunsTheStagesToTheSuccessPage)
{
    const AppOptions settings = demoSettings();
    TForm1 window(settings);
    window.show();
    QTest::mouseClick(window.NavigationUninstall(), Qt::LeftButton);
    EXPECT_EQ(window.CurrentPage(), 2);
    EXPECT_FALSE(window.NavigationUninstall()->isVisible());
    EXPECT_FALSE(window.NavigationExit()->isVisible());
    EXPECT_TRUE(window.UninstallTick().isActive());
    EXPECT_EQ(window.UninstallTick().interval(), 1000);

    QList<int> positions;
    for (int tick = 0; tick < 4; ++tick) {
        window.UninstallTickTimer();
        positions << window.UninstallProgress()->value();
    }
    EXPECT_EQ(positions, (QList<int>{0, 33, 67, 100}));
    EXPECT_EQ(window.CurrentPage(), 3);
    EXPECT_FALSE(window.UninstallTick().isActive());
    EXPECT_TRUE(window.NavigationExit()->isVisible());
    EXPECT_EQ(window.ResultText()->text(), "The program has been removed from you computer successfully!");
    EXPECT_FALSE(QFileInfo::exists(settings.InstallPath));
}

TEST(UninstallerWindow, AFailedStageShowsTheFailurePageWithTheReason)
{
    AppOptions settings = demoSettings();
    settings.InstallPath = qEnvironmentVariable("HOME");
    TForm1 window(settings);
    window.show();
    window.NavClicker(2);
    for (int tick = 0; tick < 3; ++tick)
        window.UninstallTickTimer();
    EXPECT_EQ(window.CurrentPage(), 4);
    EXPECT_TRUE(window.ResultText()->text().startsWith("Try checking if any of the files are open"));
    EXPECT_TRUE(window.ResultText()->text().contains("left alone"));
    EXPECT_TRUE(QFileInfo(settings.InstallPath).isDir());

    // Close schedules nothing for a protected folder and still ends the program.
    window.NavClicker(3);
    EXPECT_FALSE(window.FinalRemovalStarted());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 3000));
    EXPECT_TRUE(QFileInfo(settings.InstallPath).isDir());
}
