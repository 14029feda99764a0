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

#include <memory>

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

class TOutsideChanges : public QObject {
public:
    // The recovery file trails the last change by at most this much (plus the write).
    static constexpr int RecoveryDelayMs = 1000;

    TOutsideChanges(TPageHost& host, TDocumentIndex& index, const TWindowState& state, TEditorPage& editor);
    ~TOutsideChanges() override;

    // Starts watching the Documents folder.
    void Start();
    TDocumentsWatch& Watch() { return *watch_; }

    // The editor opened the document at `location`; `stamp` is its file as read for it.
    void Opened(const QString& location, const TFileStamp& stamp);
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
};

}  // namespace tavrel
