// POSIX side of the file functions: opendir/readdir with fstatat on the open folder, so a walk
// over a large tree costs one system call per entry and never builds QFileInfo objects.

#ifndef _WIN32

#include "platform/FilesNative.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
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
    // Folders report no size, as listings on the original system do.
    entry.Size = entry.IsDirectory ? 0 : qint64(st.st_size);
}

}  // namespace

bool EnumerateFolder(const QString& folder, const std::function<void(const FileEntry&)>& visit, QString* reason)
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
        entry.IsHidden = name[0] == '.';
        entry.IsDirectory = false;
        entry.IsSymLink = false;
        entry.Size = 0;
        if (item->d_type == DT_DIR) {
            // The kind is known and a folder has no size to report: no stat needed.
            entry.IsDirectory = true;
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

}  // namespace plat::native

#endif
