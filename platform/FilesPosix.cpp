// POSIX side of the file functions: opendir/readdir with fstatat on the open folder, so a walk
// over a large tree costs one system call per entry and never builds QFileInfo objects.

#ifndef _WIN32

#include "platform/FilesNative.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat::native {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

void fillFromStat(FileEntry& entry, const struct stat& st)
{
    entry.IsSymLink = S_ISLNK(st.st_mode);
    entry.IsDirectory = S_ISDIR(st.st_mode);
    entry.IsRegular = S_ISREG(st.st_mode);
    // Folders report no size, as listings on the original system do.
    entry.Size = entry.IsDirectory ? 0 : qint64(st.st_size);
}

// What a non-regular entry is, for the messages that refuse it.
QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISLNK(mode))
        return QStringLiteral("a link");
    return QStringLiteral("not a regular file");
}

QString folderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// The canonical home folder; empty when there is none worth the name.
QString canonicalHome()
{
    char* resolved = ::realpath(QFile::encodeName(QDir::homePath()).constData(), nullptr);
    if (!resolved)
        return {};
    const QString home = QFile::decodeName(resolved);
    std::free(resolved);
    return home == u"/" ? QString() : home;
}

// Whether `decoded` is `name` as text: decoding replaced no byte that is not UTF-8.
bool nameIsText(const char* name, const QString& decoded)
{
    const char* at = name;
    while (*at != '\0' && uchar(*at) < 0x80)
        ++at;
    return *at == '\0' || QFile::encodeName(decoded) == QByteArrayView(name);
}

}  // namespace

bool EnumerateFolder(const QString& folder, const std::function<void(const FileEntry&)>& visit, QString* reason,
                     bool sizes)
{
    if (folder.isEmpty()) {
        if (reason)
            *reason = QStringLiteral("no folder given");
        return false;
    }
    const QByteArray encoded = QFile::encodeName(folder);
    DIR* dir = ::opendir(encoded.constData());
    if (!dir) {
        if (reason)
            *reason = systemReason(errno);
        return false;
    }
    const int dirFd = ::dirfd(dir);
    FileEntry entry;
    for (;;) {
        errno = 0;
        const dirent* item = ::readdir(dir);
        if (!item)
            break;
        const char* name = item->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;

        entry.Name = QFile::decodeName(name);
        entry.NameIsText = nameIsText(name, entry.Name);
        entry.IsHidden = name[0] == '.';
        entry.IsDirectory = false;
        entry.IsSymLink = false;
        entry.IsRegular = false;
        entry.Size = 0;
        if (item->d_type == DT_DIR) {
            // The kind is known and a folder has no size to report: no stat needed.
            entry.IsDirectory = true;
        } else if (!sizes && item->d_type != DT_UNKNOWN) {
            entry.IsSymLink = item->d_type == DT_LNK;
            entry.IsRegular = item->d_type == DT_REG;
            entry.Size = -1;
        } else {
            struct stat st;
            if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
                fillFromStat(entry, st);
            } else if (errno == ENOENT) {
                continue;  // removed while we were listing
            } else {
                entry.IsSymLink = item->d_type == DT_LNK;
            }
        }
        visit(entry);
    }
    const int readError = errno;
    ::closedir(dir);
    if (readError != 0) {
        if (reason)
            *reason = systemReason(readError);
        return false;
    }
    return true;
}

bool FindEntry(const QString& path, FileEntry& entry)
{
    if (path.isEmpty())
        return false;
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    struct stat st;
    if (::lstat(QFile::encodeName(trimmed).constData(), &st) != 0)
        return false;
    const qsizetype slash = trimmed.lastIndexOf(u'/');
    entry.Name = (slash < 0 || trimmed.size() == 1) ? trimmed : trimmed.mid(slash + 1);
    entry.IsHidden = entry.Name.startsWith(u'.') && entry.Name != u"." && entry.Name != u"..";
    fillFromStat(entry, st);
    return true;
}

bool FileIsReadOnly(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat st;
    if (::stat(encoded.constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    // The permission bits count even for the superuser, whom access() lets write anything.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0
           || (::access(encoded.constData(), W_OK) != 0 && errno == EACCES);
}

QString MakeDirectory(const QString& path)
{
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0)
        return {};
    return systemReason(errno);
}

QString RemoveFile(const QString& path)
{
    if (::unlink(QFile::encodeName(path).constData()) == 0)
        return {};
    return systemReason(errno);
}

QString RemoveDirectory(const QString& path)
{
    if (::rmdir(QFile::encodeName(path).constData()) == 0)
        return {};
    return systemReason(errno);
}

qintptr OpenFolderHandle(const QString& folder)
{
    return ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

void CloseFolderHandle(qintptr folder)
{
    if (folder >= 0)
        ::close(int(folder));
}

QString ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes, QString& refusal, bool seenRegular,
                        const std::function<char*(qint64)>* room, qint64* placed, qintptr folder)
{
    if (placed)
        *placed = -1;
    const auto refuse = [&](const QString& kind) {
        refusal = kind;
        return QStringLiteral("it is %1, not a regular file").arg(kind);
    };
    const auto tooLarge = [&] {
        refusal = maxBytes >= 1024 * 1024 ? QStringLiteral("larger than %1 MB").arg(maxBytes / (1024 * 1024))
                                          : QStringLiteral("larger than %1 bytes").arg(maxBytes);
        return QStringLiteral("it is %1, more than a text file of this program holds").arg(refusal);
    };
    const QByteArray encoded = QFile::encodeName(path);
    struct stat st;
    // Looked at before opening, unless a listing just did: opening a device can have effects of
    // its own.
    const int at = folder >= 0 ? int(folder) : AT_FDCWD;
    if (!seenRegular) {
        if (::fstatat(at, encoded.constData(), &st, 0) != 0)
            return systemReason(errno);
        if (!S_ISREG(st.st_mode))
            return refuse(kindOf(st.st_mode));
        if (st.st_size > maxBytes)
            return tooLarge();
    }
    // Non-blocking, in case a pipe took the file's place since the look above.
    const int fd = ::openat(at, encoded.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return systemReason(errno);
    const auto failed = [fd](const QString& reason) {
        ::close(fd);
        return reason;
    };
    if (::fstat(fd, &st) != 0)
        return failed(systemReason(errno));
    if (!S_ISREG(st.st_mode))
        return failed(refuse(kindOf(st.st_mode)));
    if (st.st_size > maxBytes)
        return failed(tooLarge());

    // One byte more than the size, so that the end shows without a second buffer; a file that
    // grows while it is read is followed up to the limit.
    const qint64 roomSize = qint64(st.st_size) + 1;
    char* const given = room && *room ? (*room)(roomSize) : nullptr;
    qint64 have = 0;
    if (given) {
        for (;;) {
            const ssize_t n = ::read(fd, given + have, size_t(roomSize - have));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return failed(systemReason(errno));
            }
            have += n;
            if (n == 0 || have == roomSize || (st.st_size > 0 && have >= st.st_size))
                break;
        }
        if (have < roomSize) {
            ::close(fd);
            *placed = have;
            return {};
        }
        // It grew while being read: on in a buffer of its own.
    }
    QByteArray buffer(qsizetype(qMax(roomSize, have)), Qt::Uninitialized);
    if (have > 0)
        std::memcpy(buffer.data(), given, size_t(have));
    for (;;) {
        if (have == buffer.size()) {
            if (have > maxBytes)
                return failed(tooLarge());
            buffer.resize(qsizetype(qMin(qMax<qint64>(2 * have, 4096), maxBytes + 1)));
        }
        const ssize_t n = ::read(fd, buffer.data() + have, size_t(buffer.size() - have));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failed(systemReason(errno));
        }
        if (n == 0)
            break;
        have += n;
        // Short of the buffer at or beyond the size seen: the end, without a read to confirm it.
        // (Files reporting no size, as the kernel's own do, are read until a read gives nothing.)
        if (st.st_size > 0 && have >= st.st_size && have < buffer.size())
            break;
    }
    ::close(fd);
    if (have > maxBytes)
        return tooLarge();
    buffer.truncate(qsizetype(have));
    bytes = std::move(buffer);
    return {};
}

namespace {

// Blocks given back, kept for the next index: rebuilt after every save, it then fills memory that
// is already the program's instead of having the system clear fresh pages for it. Only blocks of
// one size are kept, and few enough to bound what stays with the program.
class BlockPool {
public:
    static constexpr size_t MostKept = 16;

    void* take(size_t bytes)
    {
        std::lock_guard lock(mutex_);
        if (bytes != size_ || kept_.empty())
            return nullptr;
        void* block = kept_.back();
        kept_.pop_back();
        return block;
    }

    // False when the block is not kept and is to be returned to the system.
    bool give(void* block, size_t bytes)
    {
        std::lock_guard lock(mutex_);
        if (kept_.empty())
            size_ = bytes;
        if (bytes != size_ || kept_.size() >= MostKept)
            return false;
        kept_.push_back(block);
        return true;
    }

private:
    std::mutex mutex_;
    std::vector<void*> kept_;
    size_t size_ = 0;
};

BlockPool& blockPool()
{
    static auto* pool = new BlockPool;  // never destroyed: blocks may be given back at exit
    return *pool;
}

}  // namespace

std::shared_ptr<char[]> AllocateBlock(qsizetype bytes)
{
    const size_t size = size_t(bytes);
    void* block = blockPool().take(size);
    if (!block) {
        block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED)
            throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        ::madvise(block, size, MADV_HUGEPAGE);  // a hint: without it the block works the same
#endif
    }
    return std::shared_ptr<char[]>(static_cast<char*>(block), [size](char* at) {
        if (!blockPool().give(at, size))
            ::munmap(at, size);
    });
}

QString ResolveWriteTarget(const QString& path, TLinkWrite links, QString& target)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat st;
    if (::lstat(encoded.constData(), &st) != 0) {
        if (errno != ENOENT)
            return systemReason(errno);
        target = path;
        return {};
    }
    if (S_ISREG(st.st_mode)) {
        target = path;
        return {};
    }
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("a folder of that name exists");
    if (!S_ISLNK(st.st_mode))
        return QStringLiteral("it is %1, which is never replaced by a file").arg(kindOf(st.st_mode));
    if (links == lkReplaceLink) {
        // The rename replaces the link itself; whatever it led to is not touched.
        target = path;
        return {};
    }

    // A link the user made on purpose: it stays, and only a regular file of theirs in their
    // home folder is written through it.
    const QString kept = QStringLiteral("; the link is kept and nothing is written");
    char* resolved = ::realpath(encoded.constData(), nullptr);
    if (!resolved)
        return QStringLiteral("it is a link that leads nowhere (%1)").arg(systemReason(errno)) + kept;
    const QString real = QFile::decodeName(resolved);
    std::free(resolved);
    struct stat targetStat;
    if (::stat(QFile::encodeName(real).constData(), &targetStat) != 0)
        return QStringLiteral("it is a link to \"%1\" (%2)").arg(real, systemReason(errno)) + kept;
    if (!S_ISREG(targetStat.st_mode))
        return QStringLiteral("it is a link to %1 (\"%2\")").arg(kindOf(targetStat.st_mode), real) + kept;
    if (targetStat.st_uid != ::geteuid())
        return QStringLiteral("it is a link to another user's file (\"%1\")").arg(real) + kept;
    const QString home = canonicalHome();
    if (home.isEmpty() || !real.startsWith(home + u'/'))
        return QStringLiteral("it is a link to a file outside your home folder (\"%1\")").arg(real) + kept;
    target = real;
    return {};
}

QString ReplaceFile(const QString& target, const QByteArray& bytes, const std::function<QString()>& temporaryPath,
                    const TWriteFault& fault)
{
    const QByteArray targetName = QFile::encodeName(target);
    struct stat old;
    // lstat: a link being replaced gives the new file nothing of what it leads to.
    const bool replacing = ::lstat(targetName.constData(), &old) == 0 && S_ISREG(old.st_mode);

    QByteArray temporaryName;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temporaryName = QFile::encodeName(temporaryPath());
        fd = ::open(temporaryName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt >= 100))
            return systemReason(errno);
    }
    const auto failed = [&](const QString& reason) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporaryName.constData());
        return reason;
    };
    if (replacing) {
        // The new file takes the old one's permissions and, where allowed, its owner.
        ::fchmod(fd, old.st_mode & 07777);
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
                // Not ours to give away: the file stays this user's.
            }
        }
    }

    // Unbuffered, every return checked: a full disk shows here, before anything is renamed.
    const char* const data = bytes.constData();
    const qint64 size = bytes.size();
    qint64 done = 0;
    const auto writeFailure = [&](int error) {
        return QStringLiteral("%1 (%2 of %3 bytes written)").arg(systemReason(error)).arg(done).arg(size);
    };
    while (done < size) {
        qint64 chunk = qMin<qint64>(size - done, qint64(1) << 20);
        if (fault.afterBytes >= 0 && done + chunk > fault.afterBytes) {
            chunk = fault.afterBytes - done;
            if (chunk <= 0)
                return failed(writeFailure(ENOSPC));
        }
        const ssize_t n = ::write(fd, data + done, size_t(chunk));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failed(writeFailure(errno));
        }
        if (n == 0)
            return failed(writeFailure(EIO));
        done += n;
    }
    // A file system that allocates late reports a full disk at the sync.
    if (fault.failSync)
        return failed(systemReason(EIO));
    if (::fsync(fd) != 0 && errno != EINVAL)
        return failed(systemReason(errno));
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0 && errno != EINTR)
        return failed(systemReason(errno));
    if (fault.failRename)
        return failed(systemReason(EIO));
    if (::rename(temporaryName.constData(), targetName.constData()) != 0)
        return failed(systemReason(errno));

    // The rename lives in the folder: synced too, so a power cut cannot bring the old file back.
    const int folderFd = ::open(QFile::encodeName(folderOf(target)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return {};
}

bool ProcessAlive(qint64 pid)
{
    if (pid <= 0 || pid != qint64(pid_t(pid)))
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

qint64 SecondsSinceModified(const QString& path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return qint64(std::time(nullptr)) - qint64(st.st_mtime);
}

}  // namespace plat::native

#endif
