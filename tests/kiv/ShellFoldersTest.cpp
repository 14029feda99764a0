// The shell-folder functions of Kiv.SysUtils: StringToBoolean, ReplaceWinPath and
// GetUserShellLocation over the registry store.
#include "kiv/SysUtils.h"

#include "platform/Registry.h"
#include "platform/Shell.h"
#include "support/ScopeExit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace kiv;

namespace {

// Both GetUserShellLocation tests read and write this key below HKEY_CURRENT_USER; the value names
// under it, such as Desktop and Personal, select the folder.
const QString kUserShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

// An unset variable yields an empty string, not an error, so the expectations below need HOME and
// the XDG variables to be set.
QString env(const char* name)
{
    return qEnvironmentVariable(name);
}

}  // namespace

// The comparison is exact: case counts and nothing is trimmed, so "-1" is true while "-1 " is
// false.
TEST(StringToBoolean, OnlyTheThreeExactTextsAreTrue)
{
    for (const char* text : {"true", "1", "-1"})
        EXPECT_TRUE(StringToBoolean(text)) << text;
    for (const char* text : {"True", "TRUE", "", " true", "true ", "yes", "2", "0", "-1 "})
        EXPECT_FALSE(StringToBoolean(text)) << text;
}

TEST(ReplaceWinPath, ExpandsEveryTokenFromTheKnownFolders)
{
    const QString home = env("HOME");
    // cleanPath resolves the ".." in the text itself, so /home/ann/.. becomes /home and can be
    // compared as a string.
    const QString parentOfHome = QDir::cleanPath(home + "/..");
    const struct {
        // Token names match in either case. The profile expands with a trailing slash, so
        // "%USERPROFILE%/Desktop" gets two, while the application-data folders have none. A bare
        // "%%" vanishes and an unknown token stays as written.
        QString source;
        QString expected;
    } rows[] = {
        {"no tokens at all", "no tokens at all"},
        {"%UserProfile%", home + "/"},
        {"%USERPROFILE%/Desktop", home + "//Desktop"},
        {"%appdata%\\x", env("XDG_CONFIG_HOME") + "\\x"},
        {"%AppData%/a and %APPDATA%/b", env("XDG_CONFIG_HOME") + "/a and " + env("XDG_CONFIG_HOME") + "/b"},
        {"%LocalAppData%/x", env("XDG_DATA_HOME") + "/x"},
        {"%Public%", parentOfHome + "/Public"},
        {"%ProgramFiles%/App", "/opt/App"},
        {"%ProgramFiles(x86)%/App", "/opt/App"},
        {"%CommonProgramFiles%", "/opt/common"},
        {"%ProgramData%|%AllUsersProfile%", "/var/lib|/var/lib"},
        {"%SystemDrive%/x", "/x"},
        {"%SystemRoot%", "/"},
        {"%HomeDrive%", "/"},
        {"50%% off %%", "50 off "},
        {"%Unknown%", "%Unknown%"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ReplaceWinPath(row.source), row.expected) << row.source.toStdString();

    // The variable belongs to the whole process, so it is removed again after the check to keep it
    // from later tests.
    qputenv("TMPDIR", "/var/tmp/kivtest");
    EXPECT_EQ(ReplaceWinPath("%Temp%/f"), "/var/tmp/kivtest/f");
    qunsetenv("TMPDIR");
}

TEST(ReplaceWinPath, AnOldSystemWritesTheProfileWithoutItsTrailingDelimiter)
{
    {
        plat::Shell::SetSystemVersionForTesting({5, 1});
        // Restores the version at the end of the block, so the same call after it shows the other
        // form, with the double slash.
        const testsupport::ScopeExit reset([] { plat::Shell::ResetSystemVersion(); });
        EXPECT_EQ(ReplaceWinPath("%UserProfile%/Desktop"), env("HOME") + "/Desktop");
    }
    EXPECT_EQ(ReplaceWinPath("%UserProfile%/Desktop"), env("HOME") + "//Desktop");
}

TEST(GetUserShellLocation, SeedsTheStoreFromTheDesktopsFoldersOnce)
{
    const QString home = env("HOME");
    // This file must exist before the first GetUserShellLocation call, because that call copies
    // its folders into the store. It names one folder below $HOME and one outside it.
    QFile dirs(env("XDG_CONFIG_HOME") + "/user-dirs.dirs");
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_MUSIC_DIR=\"/srv/music\"\n");
    dirs.close();
    // A value the user set is kept.
    plat::Registry::WriteExpandString(plat::HKEY_CURRENT_USER, kUserShellFolders, "Personal", "/data/docs");

    // The seeded text is %USERPROFILE%/Schreibtisch; the token becomes home plus "/", hence the
    // double slash.
    EXPECT_EQ(GetUserShellLocation(shlDesktop), home + "//Schreibtisch");
    EXPECT_EQ(plat::Registry::ReadValue(plat::HKEY_CURRENT_USER, kUserShellFolders, "Desktop")->Type,
              plat::REG_EXPAND_SZ);
    // The token is stored unexpanded and is replaced only when the folder is asked for.
    EXPECT_EQ(plat::Registry::ReadString(plat::HKEY_CURRENT_USER, kUserShellFolders, "Desktop"),
              "%USERPROFILE%/Schreibtisch");
    EXPECT_EQ(GetUserShellLocation(shlPrograms), home + "//.local/share/applications");
    EXPECT_EQ(GetUserShellLocation(shlMusic), "/srv/music");
    EXPECT_EQ(GetUserShellLocation(shlDocuments), "/data/docs");
    // The file has no entry for downloads, so a default folder below the home is expected.
    EXPECT_EQ(GetUserShellLocation(shlDownloads), home + "//Downloads");
    EXPECT_EQ(GetUserShellLocation(shlStartup), home + "//.config/autostart");
    EXPECT_EQ(GetUserShellLocation(shlUser), home + "/");
    // No counterpart here: nothing is seeded and the folder is empty.
    EXPECT_EQ(GetUserShellLocation(shlNetwork), "");
    EXPECT_EQ(GetUserShellLocation(shlRecent), "");

    // The store, not the desktop, is asked once seeded.
    plat::Registry::WriteExpandString(plat::HKEY_CURRENT_USER, kUserShellFolders, "Desktop", "%SystemRoot%elsewhere");
    // %SystemRoot% expands to "/", giving "/elsewhere". The desktop's file still says
    // Schreibtisch, so this result can only come from the store.
    EXPECT_EQ(GetUserShellLocation(shlDesktop), "/elsewhere");
}

TEST(GetUserShellLocation, AValueOfTheWrongTypeOrABrokenStoreGivesAnEmptyFolder)
{
    // A number stands where a text is expected; the value is neither converted to "5" nor replaced
    // by a seeded folder.
    plat::Registry::WriteDWord(plat::HKEY_CURRENT_USER, kUserShellFolders, "Desktop", 5);
    EXPECT_EQ(GetUserShellLocation(shlDesktop), "");

    ASSERT_TRUE(QDir().mkpath(plat::Registry::StoreFolder()));
    // A new file in its place, so no open connection keeps reading the old one.
    QFile store(plat::Registry::StoreFolder() + "HKEY_CURRENT_USER.sqlite");
    store.remove();
    // SQLite keeps recent changes in these side files; left behind, they could be applied to the
    // new file of the same name.
    QFile::remove(store.fileName() + "-wal");
    QFile::remove(store.fileName() + "-shm");
    ASSERT_TRUE(store.open(QIODevice::WriteOnly));
    // A run of one letter lacks the header SQLite requires, so the file cannot be opened as a
    // database.
    store.write(QByteArray(8192, 'x'));
    store.close();
    EXPECT_EQ(GetUserShellLocation(shlPrograms), "");
}
