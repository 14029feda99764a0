/*
 * Answers questions about the user's desktop and guards the removal of folders. Known folders come
 * from environment variables, user-dirs.dirs and fixed defaults, and those that go through
 * withDelimiter end in a slash. The same folder functions feed ProtectedFolderReason, which
 * refuses system, shared, home and standard folders, so a change to a known folder also changes
 * what may be removed. StartDelayedFolderRemoval passes that test before it hands over to the
 * native layer. ResolveFolder settles what a written path refers to, and the last two functions
 * share one native walk, once to remove and once to count.
 */
#include "platform/Shell.h"

#include "platform/Exceptions.h"
#include "platform/ShellNative.h"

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

namespace plat {
namespace Shell {

namespace {

std::atomic<int> gVersionMajor{10};
std::atomic<int> gVersionMinor{0};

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
        home = native::CurrentUser().Home;
    // The root "/" becomes an empty string here, so callers can add "/" and a name without
    // doubling the slash: "/home/ann/" gives "/home/ann", and "/" gives "".
    while (home.endsWith(QLatin1Char('/')))
        home.chop(1);
    return home;
}

// An XDG base folder: the variable when it holds an absolute path, else its default.
QString xdgBase(const char* variable, const char* defaultBelowHome)
{
    const QString value = environmentPath(variable);
    // A relative or empty value is ignored and the default below the home is used, so the result
    // does not depend on the current folder.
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
        // Only quoted assignments match; a line starting with "#" does not, so commented entries
        // are passed over.
        static const QRegularExpression line(QStringLiteral(R"re(^\s*(XDG_[A-Z]+_DIR)\s*=\s*"(.*)"\s*$)re"));
        QTextStream in(&file);
        QString found;
        // The whole file is read, so the last usable line for a key wins. A value that is neither
        // absolute nor based on $HOME leaves an earlier find in place.
        while (!in.atEnd()) {
            const QRegularExpressionMatch m = line.match(in.readLine());
            if (!m.hasMatch() || m.captured(1) != key)
                continue;
            QString value = m.captured(2);
            // Five characters, the length of "$HOME", are cut: with the home /home/ann,
            // "$HOME/Desktop" becomes /home/ann/Desktop.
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
    // The system's user entry comes before USER, which any parent process can set. The entry's
    // error code is kept for the exception in case both are empty.
    const native::UserEntry entry = native::CurrentUser();
    if (!entry.Name.isEmpty())
        return entry.Name;
    const QString fromEnvironment = environmentPath("USER");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    throw EOSError(QStringLiteral("The user name could not be determined."), entry.Error);
}

// Returns the first option that neither the program nor Qt takes, or an empty string when there is
// none. Entries of `own` are compared whole, dashes included, while Qt's names are compared after
// one or two dashes are cut off.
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
        // Plain arguments and a lone "-" are not options.
        if (argument.size() < 2 || !argument.startsWith(QLatin1Char('-')))
            continue;
        if (own.contains(argument))
            continue;
        QString name = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        // The "=" form is accepted only for options that take a value: "-style=fusion" passes, but
        // "-sync=1" is returned as unknown.
        if (equals >= 0) {
            if (withValue.contains(name.left(equals)))
                continue;
            return argument;
        }
        if (withValue.contains(name)) {
            // The next argument is this option's value and must not be judged as an option itself:
            // in "-title -x", "-x" is skipped.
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
        // The public folder lies beside the home: for /home/ann the last slash is at 5, which
        // gives /home/Public/. A home directly below the root, or the root itself, gives /Public/.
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

// The slash after `tree` keeps a mere name prefix from matching: /var/x is below /var, /variant is
// not. Neither argument may end in a slash.
bool isAtOrBelow(const QString& path, const QString& tree)
{
    return path == tree || path.startsWith(tree + QLatin1Char('/'));
}

// `path` is absolute and clean (no "." or "..", no trailing '/' but for the root).
QString protectedReasonOf(const QString& path)
{
    if (path == QLatin1String("/"))
        return QStringLiteral("it is the root of the file system");
    // A single slash means a folder directly below the root, such as /data, whether or not a list
    // names it.
    if (path.count(QLatin1Char('/')) == 1)
        return QStringLiteral("it is a system folder");
    for (const char* tree : kSystemTrees)
        if (isAtOrBelow(path, QLatin1String(tree)))
            return QStringLiteral("it is a system folder");
    // Only direct children are refused here: /home/ann has the parent /home and is kept, while
    // /home/ann/old goes on to the next tests.
    const QString parent = path.left(path.lastIndexOf(QLatin1Char('/')));
    for (const char* shared : kSharedParents)
        if (parent == QLatin1String(shared))
            return QStringLiteral("it is a shared system folder");

    // The home is tested both as it is written and with its links resolved, since `path` may be
    // given in either form. canonicalFilePath is empty when the folder does not exist.
    QStringList homes{QDir::cleanPath(withDelimiter(homeBase()))};
    const QString realHome = QFileInfo(homes.first()).canonicalFilePath();
    if (!realHome.isEmpty())
        homes << realHome;
    // The arguments are turned round on purpose: the question is whether the home lies inside
    // `path`, because removing `path` would then take the home along. Folders below the home pass.
    for (const QString& home : homes)
        if (isAtOrBelow(home, path))
            return QStringLiteral("it is the home folder or a folder above it");

    static const KnownFolder kKept[] = {kfLocalAppData, kfRoamingAppData, kfLocalLowAppData, kfTemp,     kfProgramFiles,
                                        kfDesktop,      kfDocuments,      kfPictures,        kfMusic,    kfVideos,
                                        kfDownloads,    kfPrograms,       kfProgramData,     kfCommonProgramFiles,
                                        kfPublic,       kfStartup};
    // As with the home, a folder is refused when it is a standard folder or contains one. With the
    // default places, /home/ann/.local is refused because it holds .local/share, while
    // /home/ann/Documents/old passes. cleanPath drops the trailing slash that KnownFolderPath
    // adds, which isAtOrBelow could not match.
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
    // Qt also counts resource paths such as ":/x" as absolute; the second test leaves those out.
    if (!QDir::isAbsolutePath(folder) || !folder.startsWith(QLatin1Char('/')))
        return QStringLiteral("the path is not absolute");
    const QString cleaned = QDir::cleanPath(folder);
    if (const QString reason = protectedReasonOf(cleaned); !reason.isEmpty())
        return reason;
    // The same folder reached through links: a link to the home is the home.
    const QString real = QFileInfo(cleaned).canonicalFilePath();
    // The canonical path is empty for a folder that does not exist, and then the test of the
    // written path decides alone.
    if (!real.isEmpty() && real != cleaned)
        return protectedReasonOf(real);
    return {};
}

bool StartDelayedFolderRemoval(const QString& folder, int delaySeconds)
{
    if (!ProtectedFolderReason(folder).isEmpty())
        return false;
    // Cleaned as in ProtectedFolderReason, so the mount test and the removal work on the same text
    // that was judged there.
    const QString path = QDir::cleanPath(folder);
    // rm stays on the folder's file system, but a folder of the same file system mounted a
    // second time inside it (a bind mount) looks the same to it: such a folder is not removed.
    if (!native::MountsInside(path).isEmpty())
        return false;
    return native::StartDelayedRemoval(path, qMax(0, delaySeconds));
}

namespace {

// `path` with its ".." taken both ways: by the file system (after a link, its target's parent)
// and by the text (the part before it), as the original system does. Where both lead
// somewhere, they must lead to the same place.
TResolvedPath resolveBothWays(const QString& path)
{
    const TResolvedPath physical = native::ResolveBytes(QFile::encodeName(path));
    const QString cleaned = QDir::cleanPath(path);
    // Nothing to clean means there is no ".." to take two ways, so one lookup is enough.
    if (cleaned == path)
        return physical;
    // With /a/link pointing to /b/c, the path /a/link/../x is /b/x for the file system but /a/x by
    // the text. If only one of them exists, that one is the answer; if both exist and differ,
    // neither is chosen.
    const TResolvedPath textual = native::ResolveBytes(QFile::encodeName(cleaned));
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
    // Encoding and decoding must give the same text back. Otherwise, as with an unpaired
    // surrogate, the lookup would be for another name than the one written.
    if (QFile::decodeName(written) != path)
        return {pkUnresolved, {}, QStringLiteral("the path holds characters that no file name can hold")};
    const TResolvedPath asWritten = resolveBothWays(path);
    // Only a missing path goes on to the trimmed spelling. A folder whose name really ends in a
    // space is therefore found first, and an unresolved path is reported as it is.
    if (asWritten.Kind != pkMissing)
        return asWritten;
    // The original system drops the spaces at the end of each part of a path.
    QStringList parts = path.split(QLatin1Char('/'));
    bool trimmed = false;
    for (QString& part : parts) {
        qsizetype end = part.size();
        while (end > 0 && part[end - 1] == QLatin1Char(' '))
            --end;
        // This also passes the empty parts, such as the one before the leading slash, so that the
        // next test meets only parts made of spaces. "/data /x" becomes "/data/x", while "/a/ /b"
        // is unresolved, since dropping the part would name a different folder.
        if (end == part.size())
            continue;
        if (end == 0)
            return {pkUnresolved, {}, QStringLiteral("a part of the path is only spaces")};
        part.truncate(end);
        trimmed = true;
    }
    // When nothing was trimmed, a second lookup would only repeat the first, so its missing result
    // is returned.
    return trimmed ? resolveBothWays(parts.join(QLatin1Char('/'))) : asWritten;
}


TFolderRemoval RemoveFolderContents(const QString& folder, const QStringList& keep,
                                    const std::function<bool(qint64)>& progress)
{
    qint64 visited = 0;
    // The count of visited entries is required by the walk but not passed on; callers follow the
    // work through `progress`.
    return native::WalkFolder(folder, keep, true, progress, visited);
}

qint64 CountFolderContents(const QString& folder, const std::function<bool()>& go)
{
    qint64 visited = 0;
    // An empty `go` is handed on as an empty function: wrapped in the lambda it would look
    // callable and throw when called. The lambda refers to the caller's `go`, so it is valid only
    // during this call.
    native::WalkFolder(folder, {}, false,
                       go ? std::function<bool(qint64)>([&go](qint64) { return go(); }) : std::function<bool(qint64)>(),
                       visited);
    return visited;
}

}  // namespace Shell
}  // namespace plat
