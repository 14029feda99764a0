#pragma once

// Unsaved text kept safe: while the editor holds changes, its text is written to a recovery file
// in the data folder's "Recovery" folder (never in Documents, so no list takes it for a
// document), so that a crash, a kill or a log-out loses nothing. The file goes when the text is
// saved or its changes are dropped; the next start finds what is left and opens it again.

#include "tavrel/FileStamp.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace tavrel {

struct TRecoveryRecord {
    QString location;     // the document's file
    QString title;
    int icon = 0;
    TFileStamp loaded;    // the file as the editor loaded it, to tell whether it changed since
    QString text;         // the editor's text, CR LF between lines
};

QByteArray EncodeRecovery(const TRecoveryRecord& record);
// nullopt for bytes that are not a recovery file.
std::optional<TRecoveryRecord> DecodeRecovery(const QByteArray& bytes);

// `appData`'s "Recovery/" folder.
QString RecoveryFolder(const QString& appData);
// The recovery file of the document at `location`.
QString RecoveryPathFor(const QString& folder, const QString& location);
// Where a copy of the user's text goes when the file's text is taken instead: a document file
// (title, icon, text) named after the document and the moment, which a person can open or move
// back into Documents.
QString KeptCopyPathFor(const QString& folder, const QString& location, const QDateTime& when);
// The recovery files left in `folder`, the newest first.
QStringList PendingRecoveries(const QString& folder);

// Writes and removes recovery files on a thread of its own, one after another in the order asked,
// so the window never waits for the disk and a removal is never overtaken by an older write.
class TRecoveryWriter {
public:
    TRecoveryWriter();
    // Finishes what was asked, then stops.
    ~TRecoveryWriter();
    TRecoveryWriter(const TRecoveryWriter&) = delete;
    TRecoveryWriter& operator=(const TRecoveryWriter&) = delete;

    // Writes `bytes` atomically as `path` (making its folder), later.
    void Write(const QString& path, QByteArray bytes);
    // The same for `record`, encoded on the writer's thread.
    void Write(const QString& path, TRecoveryRecord record);
    void Remove(const QString& path);
    // Waits until everything asked so far is done.
    void Flush();
    // The message of the last write that failed, empty after one that worked.
    QString LastError() const;

private:
    void run();

    struct Job {
        QString path;
        std::function<QByteArray()> bytes;  // none for a removal
    };
    void push(Job job);
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    QString lastError_;
    std::thread thread_;
};

}  // namespace tavrel
