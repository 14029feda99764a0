#include "tavrel/FileStamp.h"

#include "platform/Exceptions.h"
#include "platform/Files.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

#include <openssl/evp.h>

namespace tavrel {

namespace {

// Size and times, without the hash.
TFileStamp statOf(const QString& path)
{
    TFileStamp stamp;
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return stamp;
    stamp.exists = true;
    stamp.size = info.size();
    stamp.modifiedMs = info.lastModified().toMSecsSinceEpoch();
    stamp.changedMs = info.metadataChangeTime().toMSecsSinceEpoch();
    stamp.takenMs = QDateTime::currentMSecsSinceEpoch();
    return stamp;
}

}  // namespace

QByteArray ContentHash(const QByteArray& bytes)
{
    // The same SHA-256 as before (stamps kept in recovery files still compare), some ten times
    // faster than Qt's own where the processor has hash instructions.
    QByteArray digest(32, Qt::Uninitialized);
    unsigned int length = 0;
    if (EVP_Digest(bytes.constData(), size_t(bytes.size()), reinterpret_cast<unsigned char*>(digest.data()), &length,
                   EVP_sha256(), nullptr) == 1 && length == 32)
        return digest;
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

TFileStamp StampOf(const QString& path, const QByteArray& bytes)
{
    TFileStamp stamp = statOf(path);
    if (stamp.exists)
        stamp.hash = ContentHash(bytes);
    return stamp;
}

TFileStamp ReadStamped(const QString& path, QByteArray& bytes)
{
    TFileStamp before = statOf(path);
    for (int attempt = 0;; ++attempt) {
        bytes = plat::ReadFileBytes(path);
        TFileStamp after = statOf(path);
        after.takenMs = before.takenMs;
        if (after == before || attempt == 2) {
            after.hash = ContentHash(bytes);
            return after;
        }
        before = after;
    }
}

TOutsideCheck CheckOutside(const TFileStamp& loaded, const QString& path)
{
    TOutsideCheck check;
    const TFileStamp now = statOf(path);
    if (!now.exists) {
        check.change = loaded.exists ? ocDeleted : ocNone;
        check.stamp = now;
        return check;
    }
    const bool racy = loaded.takenMs - std::max(loaded.modifiedMs, loaded.changedMs) < RacyStampMs;
    if (loaded.exists && !racy && now.size == loaded.size && now.modifiedMs == loaded.modifiedMs &&
        now.changedMs == loaded.changedMs) {
        check.stamp = loaded;
        return check;
    }
    try {
        check.stamp = ReadStamped(path, check.bytes);
        check.read = true;
    } catch (const plat::EInOutError&) {
        check.stamp = statOf(path);
        check.change = check.stamp.exists ? ocChanged : ocDeleted;
        return check;
    }
    check.change = loaded.exists && check.stamp.hash == loaded.hash ? ocNone : ocChanged;
    return check;
}

}  // namespace tavrel
