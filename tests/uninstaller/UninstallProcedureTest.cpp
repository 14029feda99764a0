#include "uninstaller/UninstallProcedure.h"

#include "kiv/SysUtils.h"
#include "kiv/WinRegister.h"

#include "platform/Registry.h"
#include "platform/Shell.h"

#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QThread>

using namespace uninstaller;
using plat::HKEY_LOCAL_MACHINE;
namespace Reg = plat::Registry;

namespace {

// Every entry below `root` but those inside `skipped` (and the registry store, which the
// test itself reads): a file by the hash of its bytes, a link by its target, a folder as such.
QMap<QString, QByteArray> snapshot(const QString& root, const QString& skipped)
{
    QMap<QString, QByteArray> entries;
    const QString store = QDir::cleanPath(Reg::StoreFolder());
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if ((!skipped.isEmpty() && (path == skipped || path.startsWith(skipped + '/'))) || path.startsWith(store + '/'))
            continue;
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink())
            entries[path] = "link " + QFile::encodeName(info.symLinkTarget());
        else if (info.isDir())
            entries[path] = "folder";
        else
            entries[path] = QCryptographicHash::hash(ReadBytes(path), QCryptographicHash::Sha256).toHex();
    }
    return entries;
}

QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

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

// An installed program in the test's home as an installer leaves it: its folder with files,
// the uninstaller and its report, a link inside to a file outside and one to the home; beside
// it another program and a file; its two shortcuts and its uninstall entry (and another's).
class InstalledProgram : public testing::Test {
protected:
    void SetUp() override
    {
        kiv::WinReg::SetRegMode(0);
        home = qEnvironmentVariable("HOME");
        opt = home + "/.local/opt";
        folder = opt + "/Demo App";
        programs = kiv::GetUserShellLocation(kiv::shlPrograms);
        desktop = kiv::GetUserShellLocation(kiv::shlDesktop);
        WriteBytes(opt + "/beside.txt", "keep");
        WriteBytes(opt + "/Other App/bin/other", "other program");
        WriteBytes(home + "/outside.txt", "keep too");
        WriteBytes(home + "/.ssh/id_ed25519", "secret key");
        WriteBytes(qEnvironmentVariable("XDG_DATA_HOME") + "/KivraSoftware/Tavrel/Documents/document1.doc", "note");
        Reg::WriteString(HKEY_LOCAL_MACHINE, UninstallKeyPath("Other App"), "DisplayName", "Other", plat::rv64);
        install();
    }
    void TearDown() override { kiv::WinReg::SetRegMode(0); }

    // (Re)installs the program; `settings` names its own folder.
    void install()
    {
        WriteBytes(folder + "/bin/demo", "#!/bin/sh\n");
        WriteBytes(folder + "/share/readme.txt", "hello");
        WriteBytes(folder + "/KivsUninstaller", "the uninstaller");
        WriteBytes(folder + "/InstallReport.xml", "the report");
        QFile::link(home + "/outside.txt", folder + "/link-to-outside");
        QFile::link(home, folder + "/link-to-home");
        WriteBytes(programs + "/Demo App.desktop", "[Desktop Entry]\n");
        WriteBytes(desktop + "/Demo App.desktop", "[Desktop Entry]\n");
        Reg::WriteString(HKEY_LOCAL_MACHINE, UninstallKeyPath("Demo App"), "DisplayName", "Demo App", plat::rv64);
        Reg::WriteString(HKEY_LOCAL_MACHINE, UninstallKeyPath("Demo App"), "DisplayName", "32-bit", plat::rv32);
        settings.AppName = "Demo App";
        settings.InstallPath = folder;
        settings.CreateStartMenu = true;
        settings.CreateDesktop = true;
        own = OwnFilesOf(folder + "/KivsUninstaller", folder + "/InstallReport.xml");
    }

    // Everything in the home outside the program's folder but its two shortcuts.
    QMap<QString, QByteArray> outsideSnapshot() const
    {
        QMap<QString, QByteArray> entries = snapshot(home, folder);
        entries.remove(QDir::cleanPath(programs + "/Demo App.desktop"));
        entries.remove(QDir::cleanPath(desktop + "/Demo App.desktop"));
        return entries;
    }

    bool entryExists(const QString& name = "Demo App") const
    {
        return Reg::KeyExists(HKEY_LOCAL_MACHINE, UninstallKeyPath(name), plat::rv64);
    }
    bool shortcutsExist() const
    {
        return QFileInfo::exists(programs + "/Demo App.desktop") && QFileInfo::exists(desktop + "/Demo App.desktop");
    }

    // Ticks until the run finishes; the bar's positions on the way.
    static QList<int> run(TUninstallProcedure& procedure)
    {
        QList<int> positions;
        for (int tick = 0; tick < 10; ++tick) {
            const bool finished = procedure.Tick();
            positions << procedure.Position();
            if (finished)
                break;
        }
        return positions;
    }

    QString home, opt, folder, programs, desktop;
    AppOptions settings;
    TOwnFiles own;
};

}  // namespace

TEST_F(InstalledProgram, AWholeRunRemovesAllButTheUninstallerAndItsReportWhichGoAfterwards)
{
    EXPECT_EQ(own.Folder, QFileInfo(folder).canonicalFilePath());
    EXPECT_EQ(own.Executable, "KivsUninstaller");
    EXPECT_EQ(own.Report, "InstallReport.xml");
    const QMap<QString, QByteArray> outside = outsideSnapshot();

    TUninstallProcedure procedure(settings, own);
    EXPECT_EQ(run(procedure), (QList<int>{0, 33, 67, 100}));
    EXPECT_FALSE(procedure.UninstallError()) << procedure.FailureReason().toStdString();
    EXPECT_FALSE(QFileInfo::exists(programs + "/Demo App.desktop"));
    EXPECT_FALSE(QFileInfo::exists(desktop + "/Demo App.desktop"));
    EXPECT_FALSE(entryExists());
    EXPECT_EQ(kiv::WinReg::RegMode(), 2);
    EXPECT_EQ(Reg::ReadString(HKEY_LOCAL_MACHINE, UninstallKeyPath("Demo App"), "DisplayName", plat::rv32), "32-bit");
    // The uninstaller and its report stay for the final removal, so a run cut short before it
    // can be run again.
    EXPECT_EQ(namesIn(folder), (QStringList{"InstallReport.xml", "KivsUninstaller"}));
    ASSERT_TRUE(procedure.FinalRemovalDue());
    EXPECT_EQ(procedure.FinalRemovalFolder(), own.Folder);
    ASSERT_TRUE(StartFinalRemoval(procedure.FinalRemovalFolder()));
    EXPECT_TRUE(waitUntilGone(folder, 10000));
    // The links inside were removed as links: what they pointed to is still there.
    EXPECT_EQ(outsideSnapshot(), outside);
    EXPECT_TRUE(entryExists("Other App"));
}

TEST_F(InstalledProgram, OnlyAReportNamingTheUninstallersOwnFolderRemovesAnything)
{
    ASSERT_TRUE(QFile::link(folder, opt + "/link-to-demo"));
    ASSERT_TRUE(QFile::link(opt + "/Other App", opt + "/link-to-other"));
    const struct {
        QString path;
        TFolderVerdict verdict;
    } rows[] = {
        // Another folder, however it is written: nothing is removed, the run fails at once.
        {folder + "/..", fvRefuse},
        {folder + "/../Other App", fvRefuse},
        {opt + "/link-to-other", fvRefuse},
        {home + "/.ssh", fvRefuse},
        {qEnvironmentVariable("XDG_DATA_HOME") + "/KivraSoftware", fvRefuse},
        {QDir::cleanPath(Reg::StoreFolder()), fvRefuse},
        {home, fvRefuse},
        {home + "/nothing/..", fvRefuse},
        {folder + "/nothing/../../Other App", fvRefuse},
        {"/", fvRefuse},
        {folder + "/bin", fvRefuse},
        {folder + "/bin/demo", fvRefuse},
        {folder + QChar(0xD800), fvRefuse},
        {folder + "/a" + QChar(0) + "b", fvRefuse},
        // The folder itself, written in any of the ways that lead to it.
        {folder, fvRemove},
        {folder + "/", fvRemove},
        {folder + "  ", fvRemove},
        {opt + "/Demo App /bin/..", fvRemove},
        {opt + "/link-to-demo", fvRemove},
        // Nothing there: no folder is removed, the rest of the run goes on.
        {"", fvSkip},
        {"Demo App", fvSkip},
        {opt + "/Gone App", fvSkip},
        {"/usr/lib/kivra-no-such-folder", fvSkip},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        install();
        settings.InstallPath = row.path;
        const QMap<QString, QByteArray> outside = outsideSnapshot();
        const QMap<QString, QByteArray> inside = snapshot(folder, {});
        TUninstallProcedure procedure(settings, own);
        const QList<int> positions = run(procedure);
        // Nothing outside the uninstaller's own folder changes, whatever the report says.
        EXPECT_EQ(outsideSnapshot(), outside);
        switch (row.verdict) {
        case fvRefuse:
            EXPECT_EQ(positions, (QList<int>{0, 33}));
            EXPECT_TRUE(procedure.UninstallError());
            EXPECT_TRUE(procedure.FailureReason().contains("left alone")) << procedure.FailureReason().toStdString();
            EXPECT_EQ(snapshot(folder, {}), inside);
            EXPECT_TRUE(shortcutsExist());
            EXPECT_TRUE(entryExists());
            EXPECT_FALSE(procedure.FinalRemovalDue());
            break;
        case fvRemove:
            EXPECT_EQ(positions, (QList<int>{0, 33, 67, 100}));
            EXPECT_FALSE(procedure.UninstallError()) << procedure.FailureReason().toStdString();
            EXPECT_EQ(namesIn(folder), (QStringList{"InstallReport.xml", "KivsUninstaller"}));
            EXPECT_FALSE(entryExists());
            EXPECT_TRUE(procedure.FinalRemovalDue());
            EXPECT_EQ(procedure.FinalRemovalFolder(), own.Folder);
            break;
        case fvSkip:
            EXPECT_EQ(positions, (QList<int>{0, 33, 67, 100}));
            EXPECT_FALSE(procedure.UninstallError()) << procedure.FailureReason().toStdString();
            EXPECT_TRUE(procedure.Note().contains("was not there")) << procedure.Note().toStdString();
            EXPECT_EQ(snapshot(folder, {}), inside);
            EXPECT_FALSE(shortcutsExist());
            EXPECT_FALSE(entryExists());
            EXPECT_FALSE(procedure.FinalRemovalDue());
            break;
        }
        EXPECT_TRUE(entryExists("Other App"));
    }
}

TEST_F(InstalledProgram, AProtectedFolderIsRefusedEvenWhenTheUninstallerRunsFromIt)
{
    // An uninstaller placed straight into the home (or a standard folder) never removes it.
    for (const QString& place : {home, home + "/Documents"}) {
        WriteBytes(place + "/KivsUninstaller", "x");
        WriteBytes(place + "/InstallReport.xml", "x");
        AppOptions bad = settings;
        bad.InstallPath = place;
        TUninstallProcedure procedure(bad, OwnFilesOf(place + "/KivsUninstaller", place + "/InstallReport.xml"));
        EXPECT_EQ(run(procedure), (QList<int>{0, 33})) << place.toStdString();
        EXPECT_TRUE(procedure.FailureReason().contains("left alone"));
        EXPECT_FALSE(StartFinalRemoval(place));
    }
    EXPECT_EQ(ReadBytes(home + "/outside.txt"), "keep too");
    EXPECT_TRUE(entryExists());
}

TEST_F(InstalledProgram, WhatCannotBeRemovedFailsTheRunKeepsTheEntryAndIsNamed)
{
    // An immutable file: not even its owner (nor root) can delete it.
    const QString stuck = folder + "/share/readme.txt";
    if (QProcess::execute("chattr", {"+i", stuck}) != 0)
        GTEST_SKIP() << "chattr +i is not available on this file system";
    TUninstallProcedure procedure(settings, own);
    const QList<int> positions = run(procedure);
    QProcess::execute("chattr", {"-i", stuck});
    EXPECT_EQ(positions, (QList<int>{0, 33, 67}));
    EXPECT_TRUE(procedure.UninstallError());
    EXPECT_TRUE(procedure.FailureReason().contains("1 item")) << procedure.FailureReason().toStdString();
    EXPECT_TRUE(procedure.FailureReason().contains("share/readme.txt: ")) << procedure.FailureReason().toStdString();
    EXPECT_TRUE(entryExists());
    EXPECT_FALSE(procedure.FinalRemovalDue());
    EXPECT_EQ(ReadBytes(stuck), "hello");
    EXPECT_EQ(namesIn(folder), (QStringList{"InstallReport.xml", "KivsUninstaller", "share"}));

    // Once it can go, a second run completes.
    TUninstallProcedure again(settings, own);
    EXPECT_EQ(run(again), (QList<int>{0, 33, 67, 100}));
    EXPECT_FALSE(again.UninstallError()) << again.FailureReason().toStdString();
    EXPECT_FALSE(entryExists());
}

TEST_F(InstalledProgram, AFolderMountedInsideIsNeitherEnteredNorRemoved)
{
    // Another folder of the same file system mounted inside the install folder: its device is
    // the install folder's, only its mount differs.
    const QString data = home + "/data";
    WriteBytes(data + "/precious.txt", "mounted data");
    QDir().mkpath(folder + "/mounted");
    if (QProcess::execute("mount", {"--bind", data, folder + "/mounted"}) != 0)
        GTEST_SKIP() << "mount --bind is not allowed here";
    const QMap<QString, QByteArray> before = snapshot(data, {});

    TUninstallProcedure procedure(settings, own);
    const QList<int> positions = run(procedure);
    const bool delayed = StartFinalRemoval(own.Folder);
    const QMap<QString, QByteArray> after = snapshot(data, {});
    QProcess::execute("umount", {folder + "/mounted"});

    EXPECT_EQ(after, before);
    EXPECT_EQ(positions, (QList<int>{0, 33, 67}));
    EXPECT_TRUE(procedure.FailureReason().contains("mounted")) << procedure.FailureReason().toStdString();
    EXPECT_TRUE(entryExists());
    EXPECT_FALSE(procedure.FinalRemovalDue());
    EXPECT_FALSE(delayed) << "the delayed removal must not start over a mount inside the folder";
    EXPECT_EQ(namesIn(folder), (QStringList{"InstallReport.xml", "KivsUninstaller", "mounted"}));
}

TEST_F(InstalledProgram, AStoppedRemovalLeavesARunThatCanBeRunAgain)
{
    for (int i = 0; i < 2000; ++i)
        WriteBytes(folder + QString("/many/%1/file%2").arg(i % 20).arg(i), "x");
    TUninstallProcedure procedure(settings, own);
    procedure.SetFolderStageInBackground(true);
    procedure.Tick();
    procedure.Tick();
    ASSERT_TRUE(procedure.FolderStageWaiting());
    EXPECT_FALSE(procedure.Tick()) << "a tick waits while the folder stage works";
    EXPECT_EQ(procedure.UninstallStep(), 2);
    procedure.FinishFolderStage(RunFolderJob(procedure.FolderJob(), [](qint64 removed) { return removed < 500; }));
    EXPECT_TRUE(procedure.UninstallError());
    EXPECT_TRUE(entryExists());
    EXPECT_TRUE(QFileInfo::exists(folder + "/KivsUninstaller"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/InstallReport.xml"));

    TUninstallProcedure again(settings, own);
    EXPECT_EQ(run(again), (QList<int>{0, 33, 67, 100}));
    EXPECT_FALSE(again.UninstallError()) << again.FailureReason().toStdString();
    EXPECT_EQ(namesIn(folder), (QStringList{"InstallReport.xml", "KivsUninstaller"}));
}

TEST_F(InstalledProgram, OnlyTheShortcutsTheReportNamesAreRemoved)
{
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
    QFile::remove(programs + "/Demo App.desktop");
    QFile::remove(desktop + "/Demo App.desktop");
    // A folder and a pipe of that name are not shortcuts; a link is removed as a link.
    ASSERT_TRUE(QDir().mkpath(programs + "/Demo App.desktop"));
    WriteBytes(programs + "/Demo App.desktop/inside", "x");
    ASSERT_EQ(QProcess::execute("mkfifo", {desktop + "/Demo App.desktop"}), 0);
    QString reason;
    EXPECT_TRUE(RemoveShortcuts(settings, &reason));
    EXPECT_TRUE(QFileInfo::exists(programs + "/Demo App.desktop/inside"));
    EXPECT_TRUE(QFileInfo::exists(desktop + "/Demo App.desktop"));

    QFile::remove(desktop + "/Demo App.desktop");
    ASSERT_TRUE(QFile::link(home + "/outside.txt", desktop + "/Demo App.desktop"));
    EXPECT_TRUE(RemoveShortcuts(settings, &reason));
    EXPECT_FALSE(QFileInfo(desktop + "/Demo App.desktop").isSymLink());
    EXPECT_EQ(ReadBytes(home + "/outside.txt"), "keep too");

    // Names that would leave the shell folder remove nothing.
    WriteBytes(home + "/.local/share/victim.desktop", "x");
    for (const char* name : {"../victim", "..", ".", "", "sub/../../victim"}) {
        AppOptions hostile = settings;
        hostile.AppName = name;
        EXPECT_TRUE(RemoveShortcuts(hostile, &reason)) << name;
    }
    EXPECT_TRUE(QFileInfo::exists(home + "/.local/share/victim.desktop"));
}

TEST(ProtectedFolders, SystemFoldersTheRootAndTheHomeAreNeverRemoved)
{
    // Checked without any removal, so a fault here cannot touch the machine.
    const QString home = qEnvironmentVariable("HOME");
    for (const QString& path :
         {QString("/"), QString("//"), QString("/usr"), QString("/etc"), QString("/bin"), QString("/var"),
          QString("/opt"), QString("/opt/"), QString("/tmp"), QString("/home"), QString("/usr/local"),
          QString("/usr/share/doc"), QString("/var/lib/demo"), QString("/etc/demo"), QString("/usr/lib/x"),
          QString("/home/someone"), QString("/opt/demo/../.."), QString("/opt/demo/../../usr"), QString("/root"),
          QString("-rf"), QString("\"/\""), QString("$HOME"), QString("`rm -rf /`"), QString::fromUtf16(u"/opt/a\0b", 8),
          QDir::cleanPath(home + "/.."), home + "/.config", home + "/Desktop", home + "/Downloads"})
        EXPECT_FALSE(plat::Shell::ProtectedFolderReason(path).isEmpty()) << path.toStdString();
    for (const QString& path :
         {QString("/opt/demo"), QString("/opt/My App"), QString("/tmp/x/y"), QString("/usr/local/demo/x"),
          home + "/Programs/Demo", home + "/.local/share/KivraSoftware/Demo", home + "/-rf", home + "/100% $x `y`"})
        EXPECT_TRUE(plat::Shell::ProtectedFolderReason(path).isEmpty()) << path.toStdString();
}

TEST_F(InstalledProgram, ANamelessOrOddEntryNameStillSucceedsAndRemovesNoOtherEntry)
{
    for (const char* name : {"", "Demo App\\..\\Other App"}) {
        install();
        settings.AppName = name;
        TUninstallProcedure procedure(settings, own);
        EXPECT_EQ(run(procedure), (QList<int>{0, 33, 67, 100})) << name;
        EXPECT_FALSE(procedure.UninstallError()) << name;
    }
    EXPECT_TRUE(entryExists("Other App"));
    EXPECT_TRUE(Reg::KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall", plat::rv64));
}

TEST_F(InstalledProgram, AStoreThatCannotBeWrittenFailsTheLastStage)
{
    const QString store = Reg::StoreFolder() + "HKEY_LOCAL_MACHINE.sqlite";
    QFile::remove(store);
    QFile::remove(store + "-wal");
    QFile::remove(store + "-shm");
    WriteBytes(store, QByteArray(8192, 'x'));
    TUninstallProcedure procedure(settings, own);
    EXPECT_EQ(run(procedure), (QList<int>{0, 33, 67, 100}));
    EXPECT_TRUE(procedure.UninstallError());
    EXPECT_TRUE(procedure.FailureReason().contains("registry"));
}

TEST_F(InstalledProgram, TheFinalRemovalTakesTheFolderAfterItsDelayAndFollowsNoLink)
{
    // A path that a shell string would misread: it travels as one argument.
    const QString odd = opt + "/-rf \"quoted\" $HOME `x` 100%\nline";
    WriteBytes(odd + "/file", "x");
    ASSERT_TRUE(QFile::link(home + "/outside.txt", odd + "/link"));
    ASSERT_TRUE(StartFinalRemoval(odd));
    EXPECT_TRUE(QFileInfo::exists(odd + "/file"));  // not at once: the program is still running
    EXPECT_TRUE(waitUntilGone(odd, 10000));
    EXPECT_EQ(ReadBytes(home + "/outside.txt"), "keep too");
    EXPECT_EQ(ReadBytes(opt + "/beside.txt"), "keep");
    EXPECT_TRUE(QFileInfo::exists(folder + "/bin/demo"));
}
