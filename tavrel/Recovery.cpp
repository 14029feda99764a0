/*
 * Turns the editor's unsaved state into bytes and back, names the files that hold it, and writes
 * or deletes those files on a background thread. Write and Remove queue jobs, which run takes from
 * the front one at a time. One mutex guards the queue, the busy and stopping marks and the last
 * error; it is released during disk work, so callers can queue more meanwhile.
 */
#include "tavrel/Recovery.h"

#include "platform/Exceptions.h"
#include "platform/Files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace tavrel {

namespace {

const QString RecoverySuffix = QStringLiteral(".recovery");
constexpr int FormatVersion = 1;

// The size and times are stored as decimal strings because many JSON readers hold numbers as
// doubles, exact only up to 2^53. stampFrom reads them as strings, so both must change together.
QJsonObject stampJson(const TFileStamp& stamp)
{
    return {{QStringLiteral("exists"), stamp.exists},
            {QStringLiteral("size"), QString::number(stamp.size)},
            {QStringLiteral("modified"), QString::number(stamp.modifiedMs)},
            {QStringLiteral("changed"), QString::number(stamp.changedMs)},
            {QStringLiteral("hash"), QString::fromLatin1(stamp.hash.toHex())}};
}

TFileStamp stampFrom(const QJsonObject& json)
{
    TFileStamp stamp;
    stamp.exists = json.value(QStringLiteral("exists")).toBool();
    stamp.size = json.value(QStringLiteral("size")).toString().toLongLong();
    stamp.modifiedMs = json.value(QStringLiteral("modified")).toString().toLongLong();
    stamp.changedMs = json.value(QStringLiteral("changed")).toString().toLongLong();
    stamp.hash = QByteArray::fromHex(json.value(QStringLiteral("hash")).toString().toLatin1());
    return stamp;
}

}  // namespace

QByteArray EncodeRecovery(const TRecoveryRecord& record)
{
    // One line of JSON (it escapes every line break), then the text as it stands.
    const QJsonObject header{{QStringLiteral("tavrelRecovery"), FormatVersion},
                             {QStringLiteral("location"), record.location},
                             {QStringLiteral("title"), record.title},
                             {QStringLiteral("icon"), record.icon},
                             {QStringLiteral("loaded"), stampJson(record.loaded)}};
    return QJsonDocument(header).toJson(QJsonDocument::Compact) + '\n' + record.text.toUtf8();
}

std::optional<TRecoveryRecord> DecodeRecovery(const QByteArray& bytes)
{
    // Only the first line break separates; later ones belong to the text.
    const qsizetype newline = bytes.indexOf('\n');
    if (newline < 0)
        return std::nullopt;
    const QJsonDocument header = QJsonDocument::fromJson(bytes.left(newline));
    const QJsonObject json = header.object();
    // A header that does not parse gives an empty object, whose version reads as 0, so this test
    // rejects broken headers as well as other versions and records without a location.
    if (json.value(QStringLiteral("tavrelRecovery")).toInt() != FormatVersion ||
        json.value(QStringLiteral("location")).toString().isEmpty())
        return std::nullopt;
    TRecoveryRecord record;
    record.location = json.value(QStringLiteral("location")).toString();
    record.title = json.value(QStringLiteral("title")).toString();
    record.icon = json.value(QStringLiteral("icon")).toInt();
    record.loaded = stampFrom(json.value(QStringLiteral("loaded")).toObject());
    record.text = QString::fromUtf8(bytes.mid(newline + 1));
    return record;
}

QString RecoveryFolder(const QString& appData)
{
    return appData + QStringLiteral("Recovery/");
}

// The same location string gives the same name each time, so a later write replaces the earlier
// file and a removal can work out the path again. The 20 hex digits keep 80 bits of the digest.
QString RecoveryPathFor(const QString& folder, const QString& location)
{
    // Any file in Documents is a document, whatever its name: a digest keeps this name short.
    const QByteArray digest =
        QCryptographicHash::hash(location.toUtf8(), QCryptographicHash::Sha256).toHex().left(20);
    return plat::IncludeTrailingPathDelimiter(folder) + QString::fromLatin1(digest) + RecoverySuffix;
}

QString KeptCopyPathFor(const QString& folder, const QString& location, const QDateTime& when)
{
    QString base = QFileInfo(location).completeBaseName().left(80);
    const QString suffix = QFileInfo(location).suffix().left(20);
    // The time is written with dots because Windows allows no colon in a file name.
    const QString stem = plat::IncludeTrailingPathDelimiter(folder) + base + QStringLiteral(" (my edits ") +
                         when.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")) + u')';
    const QString dot = suffix.isEmpty() ? QString() : u'.' + suffix;
    QString path = stem + dot;
    // For notes.txt the first choice ends in ").txt"; while that exists, ") 2.txt" and then ")
    // 3.txt" are tried, so a copy made in the same second gets its own name.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = stem + u' ' + QString::number(n) + dot;
    return path;
}

QStringList PendingRecoveries(const QString& folder)
{
    QFileInfoList files = QDir(folder).entryInfoList({u'*' + RecoverySuffix}, QDir::Files | QDir::Hidden);
    std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.lastModified() > b.lastModified();
    });
    QStringList paths;
    for (const QFileInfo& file : files) {
        if (!plat::IsTemporaryFileName(file.fileName()))
            paths.append(file.absoluteFilePath());
    }
    return paths;
}

// The thread starts here and uses the other members at once, so thread_ must stay the last one
// declared.
TRecoveryWriter::TRecoveryWriter() : thread_([this] { run(); }) {}

TRecoveryWriter::~TRecoveryWriter()
{
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex: otherwise the thread could check its condition, miss the wake-up
        // and sleep on, and join would never return.
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void TRecoveryWriter::Write(const QString& path, QByteArray bytes)
{
    push({path, [bytes = std::move(bytes)] { return bytes; }});
}

void TRecoveryWriter::Write(const QString& path, TRecoveryRecord record)
{
    push({path, [record = std::move(record)] { return EncodeRecovery(record); }});
}

void TRecoveryWriter::Remove(const QString& path)
{
    push({path, {}});
}

// Only the last job is compared, which keeps the order around removals: write A, write A leaves
// one job, but write A, remove A, write A keeps all three.
void TRecoveryWriter::push(Job job)
{
    {
        std::lock_guard lock(mutex_);
        // A write not yet begun of the same file is overtaken by this newer one.
        if (job.bytes && !jobs_.empty() && jobs_.back().bytes && jobs_.back().path == job.path)
            jobs_.pop_back();
        jobs_.push_back(std::move(job));
    }
    wake_.notify_all();
}

void TRecoveryWriter::Flush()
{
    std::unique_lock lock(mutex_);
    // An empty queue is not enough, as the job being worked on has already left it.
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

QString TRecoveryWriter::LastError() const
{
    std::lock_guard lock(mutex_);
    return lastError_;
}

void TRecoveryWriter::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // The wait ends with an empty queue only when stopping, so jobs queued before destruction
        // are still carried out.
        if (jobs_.empty()) {
            idle_.notify_all();
            if (stopping_)
                return;
            continue;
        }
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        QString error;
        if (!job.bytes) {
            plat::DeleteFile(job.path);
        } else {
            try {
                plat::ForceDirectories(QFileInfo(job.path).absolutePath());
                // A record is encoded by this call to bytes, while the mutex is free.
                plat::WriteFileAtomic(job.path, job.bytes());
            } catch (const plat::EInOutError& failure) {
                error = failure.Message();
            }
        }
        lock.lock();
        busy_ = false;
        // A removal leaves the last write's error standing; a write that worked clears it, as its
        // error is empty.
        if (job.bytes)
            lastError_ = error;
        if (jobs_.empty())
            idle_.notify_all();
    }
}

}  // namespace tavrel
