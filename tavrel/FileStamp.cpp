/*
 * Stamps a file with its size, times and content hash, and later decides from such a stamp whether
 * the file on disk is still the one loaded. CheckOutside compares the cheap size and times first
 * and goes through ReadStamped to compare hashes only when those differ or cannot be relied on.
 */
#include "tavrel/FileStamp.h"

#include "platform/Digest.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

namespace tavrel {

namespace {

// Size and times, without the hash.
TFileStamp statOf(const QString& path)
{
    TFileStamp stamp;
    const QFileInfo info(path);
    // A directory counts as no file, and the default stamp then has `exists` false.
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
    // SHA-256, as stamps kept in recovery files were made.
    return plat::Sha256(bytes);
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
        // Equality covers takenMs too, so two stamps taken at different moments would never match
        // without this. Keeping the earlier time also makes the racy test in CheckOutside
        // stricter.
        after.takenMs = before.takenMs;
        // Neither stamp has a hash yet, so this compares existence, size and times. The third read
        // is accepted even if the file is still changing, which bounds the loop.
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
    // With takenMs 5000, a last change at 3500 is racy (1500 < 2000) and one at 3000 is not. A
    // file time later than the stamp gives a negative difference and is racy too.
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
        // This stamp has no hash; it only tells an unreadable file from one that vanished since
        // the first look.
        check.stamp = statOf(path);
        check.change = check.stamp.exists ? ocChanged : ocDeleted;
        return check;
    }
    // With equal bytes the result is ocNone, but the returned stamp carries the file's new times.
    check.change = loaded.exists && check.stamp.hash == loaded.hash ? ocNone : ocChanged;
    return check;
}

}  // namespace tavrel
