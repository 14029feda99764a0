/*
 * Lays out a small installed program under HOME and checks both what an uninstall takes away and
 * what it must leave. The fixture rebuilds the files, links, shortcuts and registry entries for
 * each of its tests. Most tests then drive a TUninstallProcedure tick by tick and compare the
 * bar's positions, which show how far the stages got; others call RemoveShortcuts or
 * StartFinalRemoval directly. The path guard has a test of its own that deletes nothing.
 */
#include "uninstaller/UninstallProcedure.h"

#include "kiv/SysUtils.h"
#include "kiv/WinRegister.h"

#include "platform/Registry.h"
#include "platform/Shell.h"

#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

using namespace uninstaller;
using plat::HKEY_LOCAL_MACHINE;
namespace Reg = plat::Registry;

namespace {

// An installed program in the test's home: its folder with files, a link inside it to a file
// outside, a file beside the folder, its two shortcuts and its uninstall entry.
class InstalledProgram : public testing::Test {
protected:
    void SetUp() override
    {
        // The mode belongs to no object, so the 2 that a whole run leaves behind would carry over
        // into the next test of the same process. It is set to 0 here and again in TearDown.
        kiv::WinReg::SetRegMode(0);
        home = qEnvironmentVariable("HOME");
        settings.AppName = "Demo App";
        settings.InstallPath = home + "/Programs/Demo App";
        settings.CreateStartMenu = true;
        settings.CreateDesktop = true;
        WriteBytes(settings.InstallPath + "/bin/demo", "#!/bin/sh\n");
        WriteBytes(settings.InstallPath + "/share/readme.txt", "hello");
        WriteBytes(home + "/Programs/beside.txt", "keep");
        WriteBytes(home + "/outside.txt", "keep too");
        // QFile::link does not replace an existing name, so these two assertions also require a
        // home without leftovers from an earlier test.
        ASSERT_TRUE(QFile::link(home + "/outside.txt", settings.InstallPath + "/link-to-outside"));
        // This link leads to a folder that contains the install folder itself. A removal that
        // followed it would take the whole home, and the checks on the files outside would show
        // it.
        ASSERT_TRUE(QFile::link(home, settings.InstallPath + "/link-to-home"));
        programs = kiv::GetUserShellLocation(kiv::shlPrograms);
        desktop = kiv::GetUserShellLocation(kiv::shlDesktop);
        WriteBytes(programs + "/Demo App.desktop", "[Desktop Entry]\n");
        WriteBytes(desktop + "/Demo App.desktop", "[Desktop Entry]\n");
        Reg::WriteString(HKEY_LOCAL_MACHINE, UninstallKeyPath("Demo App"), "DisplayName", "Demo App", plat::rv64);
        // Same key path, other view, different text: a removal that picked the wrong view, or
        // both, can be told from the right one.
        Reg::WriteString(HKEY_LOCAL_MACHINE, UninstallKeyPath("Demo App"), "DisplayName", "32-bit", plat::rv32);
    }
    void TearDown() override { kiv::WinReg::SetRegMode(0); }

    bool entryExists() const { return Reg::KeyExists(HKEY_LOCAL_MACHINE, UninstallKeyPath("Demo App"), plat::rv64); }

    // Ticks until the run finishes; the bar's positions on the way.
    QList<int> run(TUninstallProcedure& procedure)
    {
        // The position is read after every tick, the finishing one included, so the list's length
        // is the number of ticks. The limit of ten keeps a procedure that never finishes from
        // hanging the test; its ten positions then match none of the expected lists.
        QList<int> positions;
        for (int tick = 0; tick < 10; ++tick) {
            const bool finished = procedure.Tick();
            positions << procedure.Position();
            if (finished)
                break;
        }
        return positions;
    }

    QString home;
    QString programs;
    QString desktop;
    AppOptions settings;
};

// Polls, because the removal goes on after StartFinalRemoval has returned. QFileInfo::exists()
// follows links and reports a dangling one as missing, hence the separate isSymLink() test. The
// result comes as soon as the path is gone; `ms` is only the upper limit.
bool waitUntilGone(const QString& path, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return true;
        QThread::msleep(50);
    }
    return false;
}

}  // namespace

TEST_F(InstalledProgram, AWholeRunRemovesShortcutsFolderAndEntryAndNothingElse)
{
    TUninstallProcedure procedure(settings);
    // Four ticks for three stages: the steps are thirds of 100, rounded, and the last tick is the
    // one that reports the end.
    EXPECT_EQ(run(procedure), (QList<int>{0, 33, 67, 100}));
    EXPECT_FALSE(procedure.UninstallError()) << procedure.FailureReason().toStdString();
    EXPECT_FALSE(QFileInfo::exists(programs + "/Demo App.desktop"));
    EXPECT_FALSE(QFileInfo::exists(desktop + "/Demo App.desktop"));
    EXPECT_FALSE(QFileInfo::exists(settings.InstallPath));
    EXPECT_FALSE(entryExists());
    // SetUp put the mode at 0, so a 2 can only come from the run.
    EXPECT_EQ(kiv::WinReg::RegMode(), 2);
    // The links inside were removed as links: what they pointed to is still there.
    EXPECT_EQ(ReadBytes(home + "/outside.txt"), "keep too");
    EXPECT_EQ(ReadBytes(home + "/Programs/beside.txt"), "keep");
    EXPECT_TRUE(QFileInfo(home).isDir());
    // The shortcut goes, but the shell folder that held it stays.
    EXPECT_TRUE(QFileInfo::exists(home + "/.local/share/applications"));
    EXPECT_EQ(Reg::ReadString(HKEY_LOCAL_MACHINE, UninstallKeyPath("Demo App"), "DisplayName", plat::rv32), "32-bit");
}

TEST_F(InstalledProgram, OnlyTheShortcutsTheReportNamesAreRemoved)
{
    // Cleared after SetUp has written both files, so a start menu file of the right name is there
    // and would be missed if the flag were ignored.
    settings.CreateStartMenu = false;
    QString reason;
    EXPECT_TRUE(RemoveShortcuts(settings, &reason));
    EXPECT_TRUE(QFileInfo::exists(programs + "/Demo App.desktop"));
    EXPECT_FALSE(QFileInfo::exists(desktop + "/Demo App.desktop"));
    // Already gone: skipped silently.
    EXPECT_TRUE(RemoveShortcuts(settings, &reason));
}

TEST_F(InstalledProgram, AShortcutIsRemovedOnlyWhenItIsAFileOrALinkOfThatName)
{
    // The names have to be free first: mkpath and mkfifo below both fail on a path where a file
    // stands.
    QFile::remove(programs + "/Demo App.desktop");
    QFile::remove(desktop + "/Demo App.desktop");
    // A folder and a pipe of that name are not shortcuts; a link is removed as a link.
    ASSERT_TRUE(QDir().mkpath(programs + "/Demo App.desktop"));
    WriteBytes(programs + "/Demo App.desktop/inside", "x");
    // Checked further down by existence only, since reading a pipe without a writer would block.
    ASSERT_EQ(QProcess::execute("mkfifo", {desktop + "/Demo App.desktop"}), 0);
    QString reason;
    EXPECT_TRUE(RemoveShortcuts(settings, &reason));
    EXPECT_TRUE(QFileInfo::exists(programs + "/Demo App.desktop/inside"));
    EXPECT_TRUE(QFileInfo::exists(desktop + "/Demo App.desktop"));

    QFile::remove(desktop + "/Demo App.desktop");
    ASSERT_TRUE(QFile::link(home + "/outside.txt", desktop + "/Demo App.desktop"));
    EXPECT_TRUE(RemoveShortcuts(settings, &reason));
    // Asks about the link itself; the next line shows that its target was not removed in its
    // place.
    EXPECT_FALSE(QFileInfo(desktop + "/Demo App.desktop").isSymLink());
    EXPECT_EQ(ReadBytes(home + "/outside.txt"), "keep too");

    // Names that would leave the shell folder remove nothing.
    WriteBytes(home + "/.local/share/victim.desktop", "x");
    // Seen from .local/share/applications, "../victim" with .desktop added is the file just
    // written one level up, and "sub/../../victim" comes to the same path once cleaned. The call
    // still returns true: a name that is refused counts as nothing to remove, not as a failure.
    for (const char* name : {"../victim", "..", ".", "", "sub/../../victim"}) {
        AppOptions hostile = settings;
        hostile.AppName = name;
        EXPECT_TRUE(RemoveShortcuts(hostile, &reason)) << name;
    }
    EXPECT_TRUE(QFileInfo::exists(home + "/.local/share/victim.desktop"));
}

TEST_F(InstalledProgram, AProtectedInstallFolderFailsTheRunAndNothingIsRemoved)
{
    WriteBytes(home + "/Documents/precious.txt", "mine");
    ASSERT_TRUE(QFile::link(home, home + "/Programs/link-to-home"));
    // Several entries are the home in disguise. With a home of /tmp/h, "/tmp/h/Programs/../../h"
    // climbs to /tmp and comes back, and link-to-home looks like an ordinary subfolder until it is
    // resolved. The others are folders that programs share, an empty path and relative ones.
    const QString hostile[] = {
        home,
        home + "/",
        home + "/Programs/..",
        home + "/Programs/../../" + QFileInfo(home).fileName(),
        home + "/Programs/link-to-home",
        home + "/.local/share",
        home + "/.local",
        home + "/.local/share/applications",
        home + "/Documents",
        "",
        "relative/folder",
        "Programs/Demo App",
    };
    for (const QString& path : hostile) {
        // Only the path differs from the good settings, so the failure can have no other cause.
        AppOptions bad = settings;
        bad.InstallPath = path;
        TUninstallProcedure procedure(bad);
        // Stage 1 at tick 1, stage 2 fails at tick 2, tick 3 shows the failure; stage 3 never runs.
        EXPECT_EQ(run(procedure), (QList<int>{0, 33, 67})) << path.toStdString();
        EXPECT_TRUE(procedure.UninstallError()) << path.toStdString();
        EXPECT_TRUE(procedure.FailureReason().contains("left alone")) << procedure.FailureReason().toStdString();
        // The delayed removal is called on its own too, because it has to refuse such a path
        // without relying on the stage before it.
        EXPECT_FALSE(StartFinalRemoval(path)) << path.toStdString();
        EXPECT_TRUE(entryExists());
    }
    EXPECT_EQ(ReadBytes(home + "/Documents/precious.txt"), "mine");
    EXPECT_TRUE(QFileInfo::exists(settings.InstallPath + "/bin/demo"));
}

TEST(ProtectedFolders, SystemFoldersTheRootAndTheHomeAreNeverRemoved)
{
    // Checked without any removal, so a fault here cannot touch the machine.
    const QString home = qEnvironmentVariable("HOME");
    // "/opt/demo/../.." cleans to "/" and "/opt/demo/../../usr" to "/usr". The text with a null
    // inside is given its length of 8, as it would otherwise end at "/opt/a". The entries that
    // look like shell text do not begin with "/", so none is an absolute path.
    for (const QString& path :
         {QString("/"), QString("//"), QString("/usr"), QString("/etc"), QString("/bin"), QString("/var"),
          QString("/opt"), QString("/opt/"), QString("/tmp"), QString("/home"), QString("/usr/local"),
          QString("/usr/share/doc"), QString("/var/lib/demo"), QString("/etc/demo"), QString("/usr/lib/x"),
          QString("/home/someone"), QString("/opt/demo/../.."), QString("/opt/demo/../../usr"), QString("/root"),
          QString("-rf"), QString("\"/\""), QString("$HOME"), QString("`rm -rf /`"), QString::fromUtf16(u"/opt/a\0b", 8),
          QDir::cleanPath(home + "/.."), home + "/.config", home + "/Desktop", home + "/Downloads"})
        EXPECT_FALSE(plat::Shell::ProtectedFolderReason(path).isEmpty()) << path.toStdString();
    // The counterpart: a guard that refused everything would pass the loop above. The same odd
    // characters are fine here, inside an absolute path deep enough to belong to one program.
    for (const QString& path :
         {QString("/opt/demo"), QString("/opt/My App"), QString("/tmp/x/y"), QString("/usr/local/demo/x"),
          home + "/Programs/Demo", home + "/.local/share/KivraSoftware/Demo", home + "/-rf", home + "/100% $x `y`"})
        EXPECT_TRUE(plat::Shell::ProtectedFolderReason(path).isEmpty()) << path.toStdString();
}

TEST_F(InstalledProgram, MissingFolderAndNamelessEntryStillSucceed)
{
    // The names aim at the entry's removal. An empty one must not take the Uninstall key that
    // holds the entries, and the one with "\..\" must not climb across to the neighbour "Other".
    // The missing folder counts as already removed.
    const struct {
        const char* name;
        const char* path;
    } rows[] = {{"Demo App", "no-such-folder/Demo"}, {"", "no-such-folder/Demo"}, {"Demo App\\..\\Other", "no-such-folder/Demo"}};
    Reg::WriteString(HKEY_LOCAL_MACHINE, UninstallKeyPath("Other"), "DisplayName", "Other", plat::rv64);
    for (const auto& row : rows) {
        AppOptions odd = settings;
        odd.AppName = row.name;
        // Inside the test's own temporary home, so a removal can reach nothing of the machine.
        odd.InstallPath = home + "/" + row.path;
        ASSERT_FALSE(QFileInfo::exists(odd.InstallPath));
        TUninstallProcedure procedure(odd);
        EXPECT_EQ(run(procedure), (QList<int>{0, 33, 67, 100})) << row.name;
        EXPECT_FALSE(procedure.UninstallError()) << row.name;
    }
    EXPECT_TRUE(Reg::KeyExists(HKEY_LOCAL_MACHINE, UninstallKeyPath("Other"), plat::rv64));
    EXPECT_TRUE(Reg::KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall", plat::rv64));
}

TEST_F(InstalledProgram, AStoreThatCannotBeWrittenFailsTheLastStage)
{
    // StoreFolder() ends with a separator, so the name is simply appended.
    const QString store = Reg::StoreFolder() + "HKEY_LOCAL_MACHINE.sqlite";
    QFile::remove(store);
    // SQLite keeps recent changes in these companion files; they go too, so that nothing of the
    // old database can be read back.
    QFile::remove(store + "-wal");
    QFile::remove(store + "-shm");
    WriteBytes(store, QByteArray(8192, 'x'));
    TUninstallProcedure procedure(settings);
    // The bar reaches 100 although the run failed, because the failure falls in the last stage.
    // Only UninstallError() tells this run from a good one, unlike a folder failure, which stops
    // at 67.
    EXPECT_EQ(run(procedure), (QList<int>{0, 33, 67, 100}));
    EXPECT_TRUE(procedure.UninstallError());
    EXPECT_TRUE(procedure.FailureReason().contains("registry"));
}

TEST_F(InstalledProgram, TheFinalRemovalTakesTheFolderAfterItsDelayAndFollowsNoLink)
{
    // A path that a shell string would misread: it travels as one argument.
    const QString odd = home + "/Programs/-rf \"quoted\" $HOME `x` 100%\nline";
    WriteBytes(odd + "/file", "x");
    ASSERT_TRUE(QFile::link(home + "/outside.txt", odd + "/link"));
    // True means that the removal was started, not that it is done.
    ASSERT_TRUE(StartFinalRemoval(odd));
    EXPECT_TRUE(QFileInfo::exists(odd + "/file"));  // not at once: the program is still running
    EXPECT_TRUE(waitUntilGone(odd, 10000));
    EXPECT_EQ(ReadBytes(home + "/outside.txt"), "keep too");
    EXPECT_EQ(ReadBytes(home + "/Programs/beside.txt"), "keep");
    // A path cut at its spaces or expanded by a shell could have hit this neighbour instead.
    EXPECT_TRUE(QFileInfo::exists(settings.InstallPath + "/bin/demo"));
}
