/*
 * Mounts a size-limited tmpfs in the constructor and detaches it in the destructor, so a test
 * meets a genuine "no space" error from the kernel. A failed mount only stores its reason, and the
 * destructor then unmounts nothing.
 */
#include "support/SmallDisk.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {

SmallDisk::SmallDisk(const QString& folder, qint64 bytes) : folder_(folder)
{
    QDir().mkpath(folder);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0)
        mounted_ = true;
    else
        reason_ = QStringLiteral("cannot mount a small tmpfs here (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
}

SmallDisk::~SmallDisk()
{
    // MNT_DETACH lets the unmount succeed even while a file on the disk is still open.
    if (mounted_)
        ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
}

qint64 SmallDisk::Fill(const QString& fileName)
{
    const int fd = ::open(QFile::encodeName(folder_ + u'/' + fileName).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return -1;
    const QByteArray block(4096, 'f');
    qint64 total = 0;
    // A short write still counts; the loop ends only when a write stores nothing or fails.
    for (;;) {
        const ssize_t n = ::write(fd, block.constData(), size_t(block.size()));
        if (n <= 0)
            break;
        total += n;
    }
    ::close(fd);
    return total;
}

}  // namespace testsupport
