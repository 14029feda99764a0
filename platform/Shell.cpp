#include "platform/Shell.h"

#include "platform/Exceptions.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>
#include <QUrl>

#include <atomic>
#include <cerrno>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace plat {
namespace Shell {

namespace {

std::atomic<int> gVersionMajor{10};
std::atomic<int> gVersionMinor{0};

struct PasswdEntry {
    QString name;
    QString home;
    int error = 0;
};

// The password-database entry of the real user.
PasswdEntry passwdEntry()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    int error;
    while ((error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result)) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (error != 0 || !result)
        return {{}, {}, error};
    return {QFile::decodeName(result->pw_name), QFile::decodeName(result->pw_dir), 0};
}

QString environmentPath(const char* name)
{
    return QFile::decodeName(qgetenv(name));
}

QString withDelimiter(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// Home without a trailing delimiter ("" for the root).
QString homeBase()
{
    QString home = environmentPath("HOME");
    if (home.isEmpty())
        home = passwdEntry().home;
    while (home.endsWith(QLatin1Char('/')))
        home.chop(1);
    return home;
}

// An XDG base folder: the variable when it holds an absolute path, else its default.
QString xdgBase(const char* variable, const char* defaultBelowHome)
{
    const QString value = environmentPath(variable);
    if (value.startsWith(QLatin1Char('/')))
        return withDelimiter(value);
    return withDelimiter(homeBase() + QLatin1Char('/') + QLatin1String(defaultBelowHome));
}

// A folder of $XDG_CONFIG_HOME/user-dirs.dirs, whose lines read XDG_DESKTOP_DIR="$HOME/Desktop"
// (a path below the home) or XDG_DESKTOP_DIR="/some/where"; else $HOME/<fallback>.
QString userDir(const QString& key, const char* fallback)
{
    QFile file(xdgBase("XDG_CONFIG_HOME", ".config") + QStringLiteral("user-dirs.dirs"));
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        static const QRegularExpression line(QStringLiteral(R"re(^\s*(XDG_[A-Z]+_DIR)\s*=\s*"(.*)"\s*$)re"));
        QTextStream in(&file);
        QString found;
        while (!in.atEnd()) {
            const QRegularExpressionMatch m = line.match(in.readLine());
            if (!m.hasMatch() || m.captured(1) != key)
                continue;
            QString value = m.captured(2);
            if (value.startsWith(QStringLiteral("$HOME")))
                found = homeBase() + value.mid(5);
            else if (value.startsWith(QLatin1Char('/')))
                found = value;
        }
        if (!found.isEmpty())
            return withDelimiter(found);
    }
    return withDelimiter(homeBase() + QLatin1Char('/') + QLatin1String(fallback));
}

}  // namespace

bool OpenDocument(const QString& target)
{
    // An address names its scheme; anything else is a path. One letter before the colon is
    // a drive, not a scheme.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    const QUrl url = scheme.match(target).hasMatch() ? QUrl(target) : QUrl::fromLocalFile(target);
    if (target.isEmpty() || !url.isValid())
        return false;
    return QDesktopServices::openUrl(url);
}

bool StartDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

void MessageBeep(unsigned code)
{
    Q_UNUSED(code);  // the desktop has one beep
    QApplication::beep();
}

QString UserName()
{
    const PasswdEntry entry = passwdEntry();
    if (!entry.name.isEmpty())
        return entry.name;
    const QString fromEnvironment = environmentPath("USER");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    throw EOSError(QStringLiteral("The user name could not be determined."), entry.error);
}

SystemVersion GetSystemVersion()
{
    return {gVersionMajor.load(), gVersionMinor.load()};
}

void SetSystemVersionForTesting(SystemVersion version)
{
    gVersionMajor = version.Major;
    gVersionMinor = version.Minor;
}

void ResetSystemVersion()
{
    SetSystemVersionForTesting(SystemVersion{});
}

QString KnownFolderPath(KnownFolder folder)
{
    switch (folder) {
    case kfHome:
        return withDelimiter(homeBase());
    case kfLocalAppData:
        return xdgBase("XDG_DATA_HOME", ".local/share");
    case kfRoamingAppData:
        return xdgBase("XDG_CONFIG_HOME", ".config");
    case kfLocalLowAppData:
        return xdgBase("XDG_STATE_HOME", ".local/state");
    case kfTemp: {
        const QString temp = environmentPath("TMPDIR");
        return withDelimiter(temp.startsWith(QLatin1Char('/')) ? temp : QStringLiteral("/tmp"));
    }
    case kfProgramFiles:
        return QStringLiteral("/opt/");
    case kfSystemRoot:
        return QStringLiteral("/");
    case kfDesktop:
        return userDir(QStringLiteral("XDG_DESKTOP_DIR"), "Desktop");
    case kfDocuments:
        return userDir(QStringLiteral("XDG_DOCUMENTS_DIR"), "Documents");
    case kfPictures:
        return userDir(QStringLiteral("XDG_PICTURES_DIR"), "Pictures");
    case kfMusic:
        return userDir(QStringLiteral("XDG_MUSIC_DIR"), "Music");
    case kfVideos:
        return userDir(QStringLiteral("XDG_VIDEOS_DIR"), "Videos");
    case kfDownloads:
        return userDir(QStringLiteral("XDG_DOWNLOAD_DIR"), "Downloads");
    case kfPrograms:
        return xdgBase("XDG_DATA_HOME", ".local/share") + QStringLiteral("applications/");
    case kfProgramData:
        return QStringLiteral("/var/lib/");
    case kfCommonProgramFiles:
        return QStringLiteral("/opt/common/");
    case kfPublic: {
        const QString home = homeBase();
        const qsizetype slash = home.lastIndexOf(QLatin1Char('/'));
        return (slash <= 0 ? QStringLiteral("/") : home.left(slash + 1)) + QStringLiteral("Public/");
    }
    case kfStartup:
        return xdgBase("XDG_CONFIG_HOME", ".config") + QStringLiteral("autostart/");
    }
    return {};
}

QString ShortcutExtension()
{
    return QStringLiteral(".desktop");
}

namespace {

// Trees in which no program's own folder is ever removed, at any depth.
const char* const kSystemTrees[] = {
    "/bin", "/boot", "/dev", "/etc", "/lib", "/lib32", "/lib64", "/libx32", "/proc", "/run", "/sbin", "/sys",
    "/var", "/usr/bin", "/usr/sbin", "/usr/lib", "/usr/lib32", "/usr/lib64", "/usr/libexec", "/usr/include",
    "/usr/share", "/usr/local/bin", "/usr/local/sbin", "/usr/local/lib", "/usr/local/share", "/usr/local/include",
    "/usr/local/etc",
};
// Folders whose direct children are themselves shared (users' homes, mount points, prefixes).
const char* const kSharedParents[] = {"/home", "/media", "/mnt", "/usr", "/usr/local"};

bool isAtOrBelow(const QString& path, const QString& tree)
{
    return path == tree || path.startsWith(tree + QLatin1Char('/'));
}

// `path` is absolute and clean (no "." or "..", no trailing '/' but for the root).
QString protectedReasonOf(const QString& path)
{
    if (path == QLatin1String("/"))
        return QStringLiteral("it is the root of the file system");
    if (path.count(QLatin1Char('/')) == 1)
        return QStringLiteral("it is a system folder");
    for (const char* tree : kSystemTrees)
        if (isAtOrBelow(path, QLatin1String(tree)))
            return QStringLiteral("it is a system folder");
    const QString parent = path.left(path.lastIndexOf(QLatin1Char('/')));
    for (const char* shared : kSharedParents)
        if (parent == QLatin1String(shared))
            return QStringLiteral("it is a shared system folder");

    QStringList homes{QDir::cleanPath(withDelimiter(homeBase()))};
    const QString realHome = QFileInfo(homes.first()).canonicalFilePath();
    if (!realHome.isEmpty())
        homes << realHome;
    for (const QString& home : homes)
        if (isAtOrBelow(home, path))
            return QStringLiteral("it is the home folder or a folder above it");

    static const KnownFolder kKept[] = {kfLocalAppData, kfRoamingAppData, kfLocalLowAppData, kfTemp,     kfProgramFiles,
                                        kfDesktop,      kfDocuments,      kfPictures,        kfMusic,    kfVideos,
                                        kfDownloads,    kfPrograms,       kfProgramData,     kfCommonProgramFiles,
                                        kfPublic,       kfStartup};
    for (KnownFolder known : kKept) {
        const QString kept = QDir::cleanPath(KnownFolderPath(known));
        const QString realKept = QFileInfo(kept).canonicalFilePath();
        if (isAtOrBelow(kept, path) || (!realKept.isEmpty() && isAtOrBelow(realKept, path)))
            return QStringLiteral("it is one of the user's standard folders or holds one");
    }
    const QString cache = QDir::cleanPath(xdgBase("XDG_CACHE_HOME", ".cache"));
    if (isAtOrBelow(cache, path))
        return QStringLiteral("it is one of the user's standard folders or holds one");
    return {};
}

}  // namespace

QString ProtectedFolderReason(const QString& folder)
{
    if (folder.trimmed().isEmpty())
        return QStringLiteral("no folder is named");
    if (folder.contains(QChar(0)))
        return QStringLiteral("the path holds a zero character");
    if (!QDir::isAbsolutePath(folder) || !folder.startsWith(QLatin1Char('/')))
        return QStringLiteral("the path is not absolute");
    const QString cleaned = QDir::cleanPath(folder);
    if (const QString reason = protectedReasonOf(cleaned); !reason.isEmpty())
        return reason;
    // The same folder reached through links: a link to the home is the home.
    const QString real = QFileInfo(cleaned).canonicalFilePath();
    if (!real.isEmpty() && real != cleaned)
        return protectedReasonOf(real);
    return {};
}

bool StartDelayedFolderRemoval(const QString& folder, int delaySeconds)
{
    if (!ProtectedFolderReason(folder).isEmpty())
        return false;
    // The path travels as an argument of its own: nothing in it can change the command.
    QProcess process;
    process.setProgram(QStringLiteral("/bin/sh"));
    process.setArguments({QStringLiteral("-c"), QStringLiteral("sleep \"$1\"; rm -rf -- \"$2\""), QStringLiteral("sh"),
                          QString::number(qMax(0, delaySeconds)), QDir::cleanPath(folder)});
    process.setWorkingDirectory(QStringLiteral("/"));
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

}  // namespace Shell
}  // namespace plat
