// POSIX side of the shell functions: the user database, path resolution, the mount table, the
// delayed removal through /bin/sh and the folder walk over open folder handles.

#ifndef _WIN32

#include "platform/ShellNative.h"

#include <QFile>
#include <QProcess>
#include <QSet>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace plat::native {

// The system suggests a buffer size, or 16384 bytes are used when it gives none, and the buffer
// doubles for as long as the lookup answers ERANGE. The strings in `entry` point into that buffer,
// so they are decoded into the result before it goes out of scope.
UserEntry CurrentUser()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    int error;
    while ((error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result)) == ERANGE)
        buffer.resize(buffer.size() * 2);
    // A user without an entry is no system error: `error` is 0 then and only `result` is null, so
    // callers get empty texts with Error 0.
    if (error != 0 || !result)
        return {{}, {}, error};
    return {QFile::decodeName(result->pw_name), QFile::decodeName(result->pw_dir), 0};
}

namespace {

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

QStringList MountsInside(const QString& folder)
{
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    // The closing slash keeps siblings out: for /home/a the prefix is /home/a/, which matches
    // /home/a/disk but neither /home/ab nor /home/a itself.
    const QByteArray prefix = QFile::encodeName(folder) + '/';
    QStringList inside;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 5)
            continue;
        // Spaces, tabs, line breaks and backslashes in a mount point are written as \ooo.
        QByteArray point;
        // The fifth field of a mountinfo line is the mount point.
        const QByteArray& raw = fields[4];
        for (qsizetype i = 0; i < raw.size(); ++i) {
            // Decodes one octal escape: in my\040disk the digits 040 give 32, a space. Skipping
            // three digits here and one character in the loop header passes over all four.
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

Shell::TResolvedPath ResolveBytes(const QByteArray& bytes)
{
    char buffer[PATH_MAX];
    if (realpath(bytes.constData(), buffer)) {
        const QByteArray real(buffer);
        const QString path = QFile::decodeName(real);
        // Decoding can lose bytes that are not valid text. Encoding the result again shows whether
        // the QString still names the same folder; otherwise later calls would work on a different
        // path.
        if (QFile::encodeName(path) != real)
            return {Shell::pkUnresolved, {}, QStringLiteral("the folder's full path holds bytes that are no text")};
        struct stat st {};
        if (stat(buffer, &st) != 0)
            return {Shell::pkUnresolved, {}, systemText(errno)};
        if (!S_ISDIR(st.st_mode))
            return {Shell::pkOther, path, QStringLiteral("it is not a folder")};
        return {Shell::pkFolder, path, {}};
    }
    // Saved at once, because the lstat below may overwrite errno.
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) {
        struct stat st {};
        // realpath failed but the last name itself exists, so it is a link whose target cannot be
        // reached. For a path such as file/x, where file is no folder, lstat fails too and the
        // answer is pkMissing.
        if (lstat(bytes.constData(), &st) == 0)
            return {Shell::pkOther, {}, QStringLiteral("it is a link that leads nowhere")};
        return {Shell::pkMissing, {}, QStringLiteral("it does not exist")};
    }
    return {Shell::pkUnresolved, {}, systemText(error)};
}

// The result tells only that the shell was started; whether the removal later succeeds is not
// reported back.
bool StartDelayedRemoval(const QString& path, int delaySeconds)
{
    // The path travels as an argument of its own: nothing in it can change the command.
    QProcess process;
    process.setProgram(QStringLiteral("/bin/sh"));
    // After the script, sh takes the next argument as $0 and the one after it as $1, hence the
    // extra "sh" before the path. With a delay of 5 the script begins with sleep 5; arg() replaces
    // %1 and leaves $1 to the shell. The -- ends the options of rm.
    process.setArguments({QStringLiteral("-c"),
                          QStringLiteral("sleep %1; rm -rf --one-file-system -- \"$1\"").arg(delaySeconds),
                          QStringLiteral("sh"), path});
    // The process must not keep the folder it is about to remove as its working directory.
    process.setWorkingDirectory(QStringLiteral("/"));
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

namespace {

// What the walk needs to know of an entry, read without following a link.
struct EntryIds {
    mode_t mode = 0;
    dev_t device = 0;
    ino_t inode = 0;
    uid_t owner = 0;
    quint64 mount = 0;
    // False when the kernel did not fill in the mount number; `mount` then means nothing and
    // sameMount goes by the device alone.
    bool knowsMount = false;
};

// Reads the entry `name` in the open folder, or the open handle itself when `name` is empty and
// `flags` holds AT_EMPTY_PATH. On failure `ids` is untouched and `error` holds the reason.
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

    Shell::TFolderRemoval result;
    qint64 visited = 0;

    // Opens the starting folder and records its identity in root_, which sameMount needs, before
    // any entry is handled. If that fails, the folder itself is reported as left.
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
    // Limits the texts, not the count: with 25 entries left, LeftCount is 25 and Left holds 20.
    static constexpr int kListed = 20;
    static constexpr int kProgressEvery = 256;

    // Returns false so that a caller can report an entry and pass on "not gone" in one statement.
    bool leave(const QString& path, const QString& why)
    {
        ++result.LeftCount;
        if (result.Left.size() < kListed)
            result.Left << QStringLiteral("%1: %2").arg(path, why);
        return false;
    }

    // A bind mount of the same file system has the same device number, so the mount numbers are
    // compared as well when both are known.
    bool sameMount(const EntryIds& ids) const
    {
        return ids.device == root_.device && (!ids.knowsMount || !root_.knowsMount || ids.mount == root_.mount);
    }

    // Called once an entry is handled, so a folder counts after its contents. `progress_` is asked
    // at 256, 512 and so on; its refusal only sets Stopped, which clear() checks before the next
    // entry.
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
        // The mask drops the file type bits and keeps the other permissions: 0555 becomes 0755.
        const mode_t mode = (ids.mode & 07777) | S_IRWXU;
        if (name)
            fchmodat(folderFd, name, mode, 0);
        else
            fchmod(folderFd, mode);
    }

    // Collects the names before anything is removed, so that deleting does not disturb the reading
    // of the folder.
    static bool list(int fd, std::vector<QByteArray>& names, int& error)
    {
        // closedir closes the handle it was given, so it gets a duplicate; the caller still needs
        // `fd` for the entries.
        const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
        DIR* folder = copy < 0 ? nullptr : fdopendir(copy);
        if (!folder) {
            error = errno;
            if (copy >= 0)
                close(copy);
            return false;
        }
        // The duplicate shares its read position with `fd`, so reading is set back to the start.
        rewinddir(folder);
        // readdir returns null both at the end and on an error; only an errno cleared before each
        // call tells them apart.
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
            // A stop returns false without leave(): the parent folders stay, but nothing is
            // reported as left because of it.
            if (result.Stopped)
                return false;
            if (keep.contains(name))
                continue;
            // entry() stands before the && so that it still runs after an earlier entry has
            // stayed.
            empty = entry(fd, name, path + QLatin1Char('/') + QFile::decodeName(name)) && empty;
        }
        return empty;
    }

    // Returns true when the entry no longer stands in the way of removing its parent; when only
    // counting, true means it was visited. An entry that vanished before look() gives true without
    // being counted.
    bool entry(int fd, const QByteArray& name, const QString& path)
    {
        EntryIds ids;
        int error = 0;
        if (!look(fd, name.constData(), 0, ids, error))
            return error == ENOENT || leave(path, systemText(error));
        if (!sameMount(ids))
            return leave(path, QStringLiteral("another file system is mounted there"));
        if (S_ISDIR(ids.mode)) {
            // Must come before openat, which would fail on a folder its owner may not read.
            resetMode(fd, name.constData(), ids);
            const int child = openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0)
                return leave(path, systemText(errno));
            EntryIds opened;
            // The folder opened must be the one looked at: never one swapped in meanwhile.
            const bool same = look(child, "", AT_EMPTY_PATH, opened, error) && opened.device == ids.device &&
                              opened.inode == ids.inode && sameMount(opened);
            // The empty set limits the kept names to the top folder; the same name deeper down is
            // removed.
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
        // Links come here too, since look() does not follow them, and unlinkat removes the link
        // itself. One that has vanished meanwhile is still counted.
        if (remove_ && unlinkat(fd, name.constData(), 0) != 0 && errno != ENOENT)
            return leave(path, systemText(errno));
        counted();
        return true;
    }

    const bool remove_;
    const std::function<bool(qint64)> progress_;
    // Identity of the starting folder, set by run() and compared with every entry looked at.
    EntryIds root_;
};

}  // namespace

// With `remove` false, Removed stays 0 and the count is found in `visited` alone.
Shell::TFolderRemoval WalkFolder(const QString& folder, const QStringList& keep, bool remove,
                                 const std::function<bool(qint64)>& progress, qint64& visited)
{
    FolderWalk walk(remove, progress);
    walk.run(folder, keep);
    visited = walk.visited;
    return walk.result;
}

}  // namespace plat::native

#endif
