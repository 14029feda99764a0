#pragma once

// The open document and the world outside Tavrel. Other programs change the Documents folder
// (sync tools, editors, shells): the index follows, an open document without edits shows the new
// text, and a save over a file changed since it was loaded asks first. Unsaved text is kept in a
// recovery file that outlives a crash, a kill or a log-out, and comes back at the next start.

#include "platform/Threading.h"
#include "tavrel/Document.h"
#include "tavrel/FileStamp.h"
#include "tavrel/Recovery.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace tavrel {

struct TWindowState;
class TDocumentIndex;
class TPageHost;
class TEditorPage;
class TDocumentsWatch;

// The document at `indexed.location` read afresh, with `stamp` set to what was read: what the
// editor opens, so the stamp belongs to the text it shows. When the file cannot be read now, the
// index's entry and a stamp of no file.
document ReadFreshDocument(const document& indexed, TFileStamp& stamp);

// A file longer than this opens in two steps: its beginning shows at once, and it is read,
// hashed and split whole off the window's thread.
constexpr qint64 ReadInBackgroundBytes = 2 * 1024 * 1024;

// The beginning of a long document's file, enough for the text box's first part.
struct TDocumentStart {
    document doc;        // the title, the icon and the lines of the beginning
    QString firstPart;   // the beginning of the editor's text, at least FirstPartSourceChars long
    QByteArray bytes;    // the file's first bytes, which the above were made of
};

// The beginning of `indexed`'s file, when it is a regular file longer than ReadInBackgroundBytes
// (and not too long to read at all) whose beginning holds its title and icon lines whole and is
// UTF-8. nullopt otherwise: the file is then read whole at once, as any other.
std::optional<TDocumentStart> ReadDocumentStart(const document& indexed);

// The whole of a long document's file, read once by whoever asks first: the text box's worker
// for its text, or the window's thread when it needs the stamp before that (a save).
class TFreshRead {
public:
    struct TResult {
        document doc;           // as ReadFreshDocument gives it
        TFileStamp stamp;
        bool startShown = false;  // the file still begins with the bytes whose text was shown
    };

    // `start`: the bytes whose text shows.
    TFreshRead(document indexed, QByteArray start);
    TFreshRead(const TFreshRead&) = delete;
    TFreshRead& operator=(const TFreshRead&) = delete;

    // Reads the file on the calling thread the first time; later calls wait for that read.
    const TResult& Result();
    // Runs on the reading thread once the file has been read; set before anyone reads.
    void OnRead(std::function<void()> read) { read_ = std::move(read); }
    // The editor's text of the document (CR LF breaks). Raises plat::EInOutError when the file
    // as read no longer begins with what was shown, or is unreadable: the beginning shown must
    // never be joined to another text.
    QString WholeText();

private:
    const document indexed_;
    const QByteArray start_;
    std::function<void()> read_;
    std::mutex mutex_;
    bool done_ = false;
    TResult result_;
};

class TOutsideChanges : public QObject {
public:
    // The recovery file trails the last change by at most this much (plus the write).
    static constexpr int RecoveryDelayMs = 1000;

    TOutsideChanges(TPageHost& host, TDocumentIndex& index, const TWindowState& state, TEditorPage& editor);
    ~TOutsideChanges() override;

    // Starts watching the Documents folder.
    void Start();
    TDocumentsWatch& Watch() { return *watch_; }

    // The editor opened the document at `location`; `stamp` is its file as read for it (while
    // a long document is still being read, a stamp of no file, until Read).
    void Opened(const QString& location, const TFileStamp& stamp);
    // The open document's file has been read whole, as `stamp` tells; a check of the file
    // asked for meanwhile runs now.
    void Read(const TFileStamp& stamp);
    // The document being opened could not be read after all: nothing is watched or kept for
    // it, and a recovery file of an earlier session stays.
    void Refused();
    // The editor closed its document (saved or with its changes dropped).
    void Closed();

    // Before the editor writes `mine` over its document's file: when someone else changed the
    // file since it was loaded, asks whether to keep mine (true: write), take theirs (my text
    // kept in a copy in the recovery folder) or save mine as a new document (false for both:
    // settled here). Cancel or Escape raises plat::EAbort.
    bool ConfirmSave(const QStringList& mine);
    // The editor wrote `bytes` to its document's file.
    void Saved(const QByteArray& bytes);
    // The user dropped the unsaved changes.
    void Discarded();

    // The text or the title changed: the recovery file follows within RecoveryDelayMs.
    void EditorChanged();
    // The program ends without questions: unsaved text goes to its recovery file now, to stay.
    void KeepForNextStart();
    // At start: opens the newest recovery file's text in the editor, marked unsaved (once the
    // index is built). False when there is none.
    bool RestoreAtStart();

    // Checks the open document's file in the background after a change outside.
    void CheckSoon();

    const TFileStamp& Stamp() const { return stamp_; }
    // The open document's recovery file; empty with no document open.
    QString RecoveryPath() const;
    QString RecoveryFolder() const;
    TRecoveryWriter& Writer() { return *writer_; }
    // The recovery timer's tick, public for tests.
    void RecoveryTimer();

private:
    QString location() const;
    TRecoveryRecord record() const;
    void applyCheck(const TFileStamp& base, const TOutsideCheck& check);
    // Shows the file's text (`check` read it), keeping the caret and the view.
    bool reload(const TOutsideCheck& check);
    void takeTheirs(const TOutsideCheck& check, const QStringList& mine);
    void saveMineAsNew(const QStringList& mine);
    void restore(const TRecoveryRecord& record);
    void forgetRecovery();
    void note(const QString& text);

    TPageHost& host_;
    TDocumentIndex& index_;
    const TWindowState& state_;
    TEditorPage& editor_;
    TDocumentsWatch* watch_;
    std::unique_ptr<TRecoveryWriter> writer_;
    QTimer recoveryTimer_;
    TFileStamp stamp_;
    bool goneNoted_ = false;     // the deletion outside was told
    QByteArray changeNoted_;     // the hash of the outside change that was told
    plat::Task checkTask_;
    bool checkAgain_ = false;
    bool checkWhenRead_ = false;  // a check asked for while the open document was being read
};

}  // namespace tavrel
