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

#include <climits>
#include <cstdlib>
#include <cstring>

#include <QSet>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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

QString UnknownOption(int argc, const char* const* argv, const QStringList& own)
{
    // What Qt's application objects and its display plugins take from the command line.
    static const QStringList withValue{
        QStringLiteral("platform"),        QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"),          QStringLiteral("qwindowgeometry"),    QStringLiteral("qwindowicon"),
        QStringLiteral("qwindowtitle"),    QStringLiteral("session"),            QStringLiteral("display"),
        QStringLiteral("geometry"),        QStringLiteral("name"),               QStringLiteral("title"),
        QStringLiteral("style"),           QStringLiteral("stylesheet"),         QStringLiteral("qmljsdebugger"),
        QStringLiteral("visual"),          QStringLiteral("ncols"),              QStringLiteral("cmap"),
    };
    static const QStringList alone{QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
                                   QStringLiteral("dograb"),  QStringLiteral("sync"),        QStringLiteral("testability")};
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.size() < 2 || !argument.startsWith(QLatin1Char('-')))
            continue;
        if (own.contains(argument))
            continue;
        QString name = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        if (equals >= 0) {
            if (withValue.contains(name.left(equals)))
                continue;
            return argument;
        }
        if (withValue.contains(name)) {
            ++i;
            continue;
        }
        if (!alone.contains(name))
            return argument;
    }
    return {};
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

namespace {

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The mount points below `folder` (not the folder itself), from the kernel's table.
QStringList mountsInside(const QString& folder)
{
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    const QByteArray prefix = QFile::encodeName(folder) + '/';
    QStringList inside;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 5)
            continue;
        // Spaces, tabs, line breaks and backslashes in a mount point are written as \ooo.
        QByteArray point;
        const QByteArray& raw = fields[4];
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\\' && i + 3 < raw.size()) {
                bool ok = false;
                const int code = raw.mid(i + 1, 3).toInt(&ok, 8);
                if (ok) {
                    point.append(char(code));
                    i += 3;
                    continue;
                }
            }
            point.append(raw[i]);
        }
        if (point.startsWith(prefix))
            inside << QFile::decodeName(point);
    }
    return inside;
}

}  // namespace

bool StartDelayedFolderRemoval(const QString& folder, int delaySeconds)
{
    if (!ProtectedFolderReason(folder).isEmpty())
        return false;
    const QString path = QDir::cleanPath(folder);
    // rm stays on the folder's file system, but a folder of the same file system mounted a
    // second time inside it (a bind mount) looks the same to it: such a folder is not removed.
    if (!mountsInside(path).isEmpty())
        return false;
    // The path travels as an argument of its own: nothing in it can change the command.
    QProcess process;
    process.setProgram(QStringLiteral("/bin/sh"));
    process.setArguments({QStringLiteral("-c"),
                          QStringLiteral("sleep %1; rm -rf --one-file-system -- \"$1\"").arg(qMax(0, delaySeconds)),
                          QStringLiteral("sh"), path});
    process.setWorkingDirectory(QStringLiteral("/"));
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

namespace {

// `bytes` resolved by the system; kMissing when nothing is there.
TResolvedPath resolveBytes(const QByteArray& bytes)
{
    char buffer[PATH_MAX];
    if (realpath(bytes.constData(), buffer)) {
        const QByteArray real(buffer);
        const QString path = QFile::decodeName(real);
        if (QFile::encodeName(path) != real)
            return {pkUnresolved, {}, QStringLiteral("the folder's full path holds bytes that are no text")};
        struct stat st {};
        if (stat(buffer, &st) != 0)
            return {pkUnresolved, {}, systemText(errno)};
        if (!S_ISDIR(st.st_mode))
            return {pkOther, path, QStringLiteral("it is not a folder")};
        return {pkFolder, path, {}};
    }
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) {
        struct stat st {};
        if (lstat(bytes.constData(), &st) == 0)
            return {pkOther, {}, QStringLiteral("it is a link that leads nowhere")};
        return {pkMissing, {}, QStringLiteral("it does not exist")};
    }
    return {pkUnresolved, {}, systemText(error)};
}

// `path` with its ".." taken both ways: by the file system (after a link, its target's parent)
// and by the text (the part before it), as the original system does. Where both lead
// somewhere, they must lead to the same place.
TResolvedPath resolveBothWays(const QString& path)
{
    const TResolvedPath physical = resolveBytes(QFile::encodeName(path));
    const QString cleaned = QDir::cleanPath(path);
    if (cleaned == path)
        return physical;
    const TResolvedPath textual = resolveBytes(QFile::encodeName(cleaned));
    if (physical.Kind == pkMissing)
        return textual;
    if (textual.Kind == pkMissing || physical.Path == textual.Path)
        return physical;
    return {pkUnresolved, {}, QStringLiteral("its \"..\" leads to two different places")};
}

}  // namespace

TResolvedPath ResolveFolder(const QString& path)
{
    if (path.trimmed().isEmpty())
        return {pkMissing, {}, QStringLiteral("no folder is named")};
    if (path.contains(QChar(0)))
        return {pkUnresolved, {}, QStringLiteral("the path holds a zero character")};
    if (!path.startsWith(QLatin1Char('/')))
        return {pkMissing, {}, QStringLiteral("the path is not absolute")};
    const QByteArray written = QFile::encodeName(path);
    if (QFile::decodeName(written) != path)
        return {pkUnresolved, {}, QStringLiteral("the path holds characters that no file name can hold")};
    const TResolvedPath asWritten = resolveBothWays(path);
    if (asWritten.Kind != pkMissing)
        return asWritten;
    // The original system drops the spaces at the end of each part of a path.
    QStringList parts = path.split(QLatin1Char('/'));
    bool trimmed = false;
    for (QString& part : parts) {
        qsizetype end = part.size();
        while (end > 0 && part[end - 1] == QLatin1Char(' '))
            --end;
        if (end == part.size())
            continue;
        if (end == 0)
            return {pkUnresolved, {}, QStringLiteral("a part of the path is only spaces")};
        part.truncate(end);
        trimmed = true;
    }
    return trimmed ? resolveBothWays(parts.join(QLatin1Char('/'))) : asWritten;
}

namespace {

// What the walk needs to know of an entry, read without following a link.
struct EntryIds {
    mode_t mode = 0;
    dev_t device = 0;
    ino_t inode = 0;
    uid_t owner = 0;
    quint64 mount = 0;
    bool knowsMount = false;
};

bool look(int folderFd, const char* name, int flags, EntryIds& ids, int& error)
{
    struct statx sx {};
    if (statx(folderFd, name, flags | AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
              STATX_TYPE | STATX_MODE | STATX_INO | STATX_UID | STATX_MNT_ID, &sx) != 0) {
        error = errno;
        return false;
    }
    ids.mode = sx.stx_mode;
    ids.device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    ids.inode = sx.stx_ino;
    ids.owner = sx.stx_uid;
    ids.knowsMount = (sx.stx_mask & STATX_MNT_ID) != 0;
    ids.mount = sx.stx_mnt_id;
    return true;
}

// Removes (or only counts) what is inside one folder, staying on the mount it starts on.
class FolderWalk {
public:
    FolderWalk(bool remove, std::function<bool(qint64)> progress)
        : remove_(remove), progress_(std::move(progress))
    {
    }

    TFolderRemoval result;
    qint64 visited = 0;

    void run(const QString& folder, const QStringList& keep)
    {
        const QByteArray bytes = QFile::encodeName(folder);
        const int fd = open(bytes.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        int error = 0;
        if (fd < 0 || !look(fd, "", AT_EMPTY_PATH, root_, error)) {
            leave(folder, systemText(fd < 0 ? errno : error));
            if (fd >= 0)
                close(fd);
            return;
        }
        resetMode(fd, nullptr, root_);
        QSet<QByteArray> kept;
        for (const QString& name : keep)
            kept.insert(QFile::encodeName(name));
        clear(fd, folder, kept);
        close(fd);
    }

private:
    static constexpr int kListed = 20;
    static constexpr int kProgressEvery = 256;

    bool leave(const QString& path, const QString& why)
    {
        ++result.LeftCount;
        if (result.Left.size() < kListed)
            result.Left << QStringLiteral("%1: %2").arg(path, why);
        return false;
    }

    bool sameMount(const EntryIds& ids) const
    {
        return ids.device == root_.device && (!ids.knowsMount || !root_.knowsMount || ids.mount == root_.mount);
    }

    void counted()
    {
        ++visited;
        if (remove_)
            ++result.Removed;
        if (progress_ && visited % kProgressEvery == 0 && !progress_(visited))
            result.Stopped = true;
    }

    // A folder of this user that it may not enter or change is made so, as the original
    // resets an entry's attributes before deleting it.
    void resetMode(int folderFd, const char* name, const EntryIds& ids)
    {
        if (!remove_ || ids.owner != geteuid() || (ids.mode & S_IRWXU) == S_IRWXU)
            return;
        const mode_t mode = (ids.mode & 07777) | S_IRWXU;
        if (name)
            fchmodat(folderFd, name, mode, 0);
        else
            fchmod(folderFd, mode);
    }

    static bool list(int fd, std::vector<QByteArray>& names, int& error)
    {
        const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
        DIR* folder = copy < 0 ? nullptr : fdopendir(copy);
        if (!folder) {
            error = errno;
            if (copy >= 0)
                close(copy);
            return false;
        }
        rewinddir(folder);
        errno = 0;
        while (const dirent* entry = readdir(folder)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.emplace_back(entry->d_name);
            errno = 0;
        }
        error = errno;
        closedir(folder);
        return error == 0;
    }

    // Everything in the folder open as `fd`; true when nothing but the kept names is left.
    bool clear(int fd, const QString& path, const QSet<QByteArray>& keep)
    {
        std::vector<QByteArray> names;
        int error = 0;
        if (!list(fd, names, error))
            return leave(path, systemText(error));
        bool empty = true;
        for (const QByteArray& name : names) {
            if (result.Stopped)
                return false;
            if (keep.contains(name))
                continue;
            empty = entry(fd, name, path + QLatin1Char('/') + QFile::decodeName(name)) && empty;
        }
        return empty;
    }

    bool entry(int fd, const QByteArray& name, const QString& path)
    {
        EntryIds ids;
        int error = 0;
        if (!look(fd, name.constData(), 0, ids, error))
            return error == ENOENT || leave(path, systemText(error));
        if (!sameMount(ids))
            return leave(path, QStringLiteral("another file system is mounted there"));
        if (S_ISDIR(ids.mode)) {
            resetMode(fd, name.constData(), ids);
            const int child = openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0)
                return leave(path, systemText(errno));
            EntryIds opened;
            // The folder opened must be the one looked at: never one swapped in meanwhile.
            const bool same = look(child, "", AT_EMPTY_PATH, opened, error) && opened.device == ids.device &&
                              opened.inode == ids.inode && sameMount(opened);
            const bool cleared = same && clear(child, path, {});
            close(child);
            if (!same)
                return leave(path, QStringLiteral("it changed while it was being removed"));
            if (!cleared)
                return false;  // what stayed inside is counted already
            if (remove_ && unlinkat(fd, name.constData(), AT_REMOVEDIR) != 0)
                return leave(path, systemText(errno));
            counted();
            return true;
        }
        if (remove_ && unlinkat(fd, name.constData(), 0) != 0 && errno != ENOENT)
            return leave(path, systemText(errno));
        counted();
        return true;
    }

    const bool remove_;
    const std::function<bool(qint64)> progress_;
    EntryIds root_;
};

}  // namespace

TFolderRemoval RemoveFolderContents(const QString& folder, const QStringList& keep,
                                    const std::function<bool(qint64)>& progress)
{
    FolderWalk walk(true, progress);
    walk.run(folder, keep);
    return walk.result;
}

qint64 CountFolderContents(const QString& folder, const std::function<bool()>& go)
{
    FolderWalk walk(false, go ? std::function<bool(qint64)>([&go](qint64) { return go(); })
                              : std::function<bool(qint64)>());
    walk.run(folder, {});
    return walk.visited;
}

}  // namespace Shell
}  // namespace plat
