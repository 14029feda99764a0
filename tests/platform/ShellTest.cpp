/*
 * Checks folder lookup, starting programs, opening documents, the user name and the system version
 * against the real environment. Variables are changed through EnvironmentValue, which puts the old
 * state back at the end of a scope, so a test leaves them as it found them. Started programs run
 * on their own, so those tests poll for the files they write or remove. The folder tests expect
 * HOME and the XDG variables to be set beforehand.
 */
#include "platform/Shell.h"

#include "support/ScopeExit.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <pwd.h>
#include <unistd.h>

using namespace plat;
using namespace plat::Shell;

namespace {

// Sets an environment variable for the life of the object.
class EnvironmentValue {
public:
    // Saves the old state before changing anything. A null value removes the variable, while ""
    // sets it to empty, which is a different case for the fallback tests.
    EnvironmentValue(const char* name, const char* value) : name_(name), wasSet_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~EnvironmentValue()
    {
        if (wasSet_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char* name_;
    // Needed because qgetenv returns an empty array for an unset variable as well as for an empty
    // one.
    bool wasSet_;
    QByteArray old_;
};

QString env(const char* name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

// Creates missing parent folders first, since QFile doesn't.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

}  // namespace

TEST(Shell, KnownFoldersFollowTheEnvironmentAtCallTime)
{
    const QString home = env("HOME");
    // Given without a slash at the end; the folder comes back with one.
    const EnvironmentValue tmp("TMPDIR", "/var/tmp/kiv");
    const struct {
        KnownFolder folder;
        QString path;
    } cases[] = {
        {kfHome, home + "/"},
        {kfLocalAppData, env("XDG_DATA_HOME") + "/"},
        {kfRoamingAppData, env("XDG_CONFIG_HOME") + "/"},
        {kfLocalLowAppData, env("XDG_STATE_HOME") + "/"},
        {kfTemp, "/var/tmp/kiv/"},
        {kfProgramFiles, "/opt/"},
        {kfSystemRoot, "/"},
        {kfDesktop, home + "/Desktop/"},
        {kfDocuments, home + "/Documents/"},
        {kfPictures, home + "/Pictures/"},
        {kfMusic, home + "/Music/"},
        {kfVideos, home + "/Videos/"},
        {kfDownloads, home + "/Downloads/"},
        {kfPrograms, env("XDG_DATA_HOME") + "/applications/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KnownFolderPath(c.folder), c.path) << int(c.folder);

    // This one ends in a slash already, which must not be doubled.
    const EnvironmentValue otherHome("HOME", "/srv/someone/");
    EXPECT_EQ(KnownFolderPath(kfHome), "/srv/someone/");
    EXPECT_EQ(KnownFolderPath(kfDownloads), "/srv/someone/Downloads/");
}

TEST(Shell, UnsetOrRelativeXdgVariablesFallBackToTheirDefaults)
{
    const QString home = env("HOME");
    const EnvironmentValue data("XDG_DATA_HOME", nullptr);
    const EnvironmentValue config("XDG_CONFIG_HOME", "relative/config");  // not absolute: ignored
    const EnvironmentValue state("XDG_STATE_HOME", "");
    const EnvironmentValue tmp("TMPDIR", nullptr);
    EXPECT_EQ(KnownFolderPath(kfLocalAppData), home + "/.local/share/");
    EXPECT_EQ(KnownFolderPath(kfRoamingAppData), home + "/.config/");
    EXPECT_EQ(KnownFolderPath(kfLocalLowAppData), home + "/.local/state/");
    EXPECT_EQ(KnownFolderPath(kfPrograms), home + "/.local/share/applications/");
    EXPECT_EQ(KnownFolderPath(kfTemp), "/tmp/");
}

TEST(Shell, UserDirectoriesComeFromTheUserDirsFile)
{
    const QString home = env("HOME");
    // Covers $HOME, an absolute path, an unquoted relative value that is ignored, and spaces
    // around name and value. Videos has no entry, so it keeps its default.
    writeFile(env("XDG_CONFIG_HOME") + "/user-dirs.dirs",
              "# written by the desktop\n"
              "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
              "XDG_DOCUMENTS_DIR=\"/data/docs\"\n"
              "XDG_MUSIC_DIR=relative-and-unquoted\n"
              "XDG_PICTURES_DIR=\"$HOME/\"\n"
              "  XDG_DOWNLOAD_DIR = \"$HOME/Téléchargements\"  \n");
    EXPECT_EQ(KnownFolderPath(kfDesktop), home + "/Schreibtisch/");
    EXPECT_EQ(KnownFolderPath(kfDocuments), "/data/docs/");
    EXPECT_EQ(KnownFolderPath(kfMusic), home + "/Music/");
    EXPECT_EQ(KnownFolderPath(kfPictures), home + "/");  // a disabled folder is the home itself
    EXPECT_EQ(KnownFolderPath(kfDownloads), home + "/Téléchargements/");
    EXPECT_EQ(KnownFolderPath(kfVideos), home + "/Videos/");
}

TEST(Shell, StartDetachedRunsAnArgumentVectorWithoutAShell)
{
    QTemporaryDir dir;
    const QString written = dir.filePath("written.txt");
    // If a shell parsed this text, the touch would create the file "injected" and $(id) would be
    // replaced.
    const QString argument = "a b; touch " + dir.filePath("injected") + " $(id)";
    // After the script, "sh" becomes $0, so the argument is $1 and the output path $2. The script
    // prints $1 unchanged.
    ASSERT_TRUE(StartDetached("/bin/sh", {"-c", R"(printf '%s' "$1" > "$2")", "sh", argument, written}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(written).size() > 0; }, 10000));
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), argument);
    EXPECT_FALSE(QFile::exists(dir.filePath("injected")));

    EXPECT_FALSE(StartDetached(dir.filePath("no-such-program"), {}));
}

TEST(Shell, DelayedFolderRemovalOutlivesItsStarter)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("Program \"with\" $quotes");
    writeFile(folder + "/sub/file.txt", "x");
    // The pause keeps the folder in place for the check in the next line. The name is passed as $1
    // in quotes, so its spaces, quotes and dollar sign stay plain characters.
    ASSERT_TRUE(StartDetached("/bin/sh", {"-c", R"(sleep 0.2; rm -rf -- "$1")", "sh", folder}));
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QDir(folder).exists(); }, 10000));
    EXPECT_TRUE(QDir(dir.path()).exists());
}

namespace {

class UrlCatcher : public QObject {
    Q_OBJECT
public slots:
    // Called by name through setUrlHandler, so it must stay a slot of a Q_OBJECT class.
    void open(const QUrl& url) { opened << url; }

public:
    QList<QUrl> opened;
};

}  // namespace

TEST(Shell, OpenDocumentHandsAddressesAndPathsToTheDesktop)
{
    UrlCatcher catcher;
    for (const char* scheme : {"https", "mailto", "file"})
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    EXPECT_TRUE(OpenDocument("https://example.org/page?x=1"));
    EXPECT_TRUE(OpenDocument("mailto:someone@example.org"));
    EXPECT_TRUE(OpenDocument("/home/someone/My Notes.txt"));
    EXPECT_FALSE(OpenDocument(""));
    // Done before the assertion below, which may leave the test early; the handlers must not
    // outlast the local catcher.
    for (const char* scheme : {"https", "mailto", "file"})
        QDesktopServices::unsetUrlHandler(scheme);

    ASSERT_EQ(catcher.opened.size(), 3);
    EXPECT_EQ(catcher.opened[0], QUrl("https://example.org/page?x=1"));
    EXPECT_EQ(catcher.opened[1], QUrl("mailto:someone@example.org"));
    // A plain path arrives as a file URL, hence the handler for "file".
    EXPECT_EQ(catcher.opened[2], QUrl::fromLocalFile("/home/someone/My Notes.txt"));
}

TEST(Shell, UserNameIsTheRealUsersAccountBeforeTheEnvironment)
{
    // A misleading USER shows which source wins: it counts only when the user id has no account
    // entry.
    const EnvironmentValue user("USER", "somebody-else");
    const passwd* entry = getpwuid(getuid());
    if (entry)
        EXPECT_EQ(UserName(), QString::fromLocal8Bit(entry->pw_name));
    else
        EXPECT_EQ(UserName(), "somebody-else");
}

TEST(Shell, SystemVersionIsTenUnlessInjected)
{
    EXPECT_EQ(GetSystemVersion().Major, 10);
    EXPECT_EQ(GetSystemVersion().Minor, 0);
    {
        SetSystemVersionForTesting({6, 1});
        // Resets the version at the end of the block, even if a check fails.
        const testsupport::ScopeExit reset([] { ResetSystemVersion(); });
        EXPECT_EQ(GetSystemVersion().Major, 6);
        EXPECT_EQ(GetSystemVersion().Minor, 1);
    }
    EXPECT_EQ(GetSystemVersion().Major, 10);
}

#include "ShellTest.moc"
