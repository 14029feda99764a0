#pragma once

// The search across all documents: a snapshot of the index taken when a search starts, the
// search body over it, and the background task that runs the body and hands every change to
// the user-interface thread.

#include "tavrel/Document.h"

#include "platform/Threading.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace tavrel {

// One result.
struct searchitem {
    int mainindex = 0;        // position of the document in the index the search started on
    bool fromname = false;    // found in the title (true) or in the stored text
    int positioninmemo = 0;   // selection start in the editor's text; see SearchDocuments
    // The document's file. The body leaves it empty; whoever keeps the results fills it from the
    // snapshot, so that a result stays with its document when the index is rebuilt.
    QString location;

    friend bool operator==(const searchitem&, const searchitem&) = default;
};

// What the search needs of one document, taken from the index when the search starts, so that
// a rebuild of the index meanwhile does not disturb it. Copying shares the texts.
struct SearchEntry {
    QString location;
    QString name;
    DocumentLines data;  // stored lines; the body lower-cases them one document at a time
};
using DocumentIndexSnapshot = QList<SearchEntry>;

DocumentIndexSnapshot TakeSnapshot(const QList<document>& docs);

// The progress bar's position when document `i` of `n` starts: i × 100 / (n − 1), halves to
// even. A single document counts as the first one: 0 (the end step brings 100).
int SearchProgress(int i, int n);

// What the body hands out, in the order it produces it.
struct SearchCallbacks {
    std::function<void(int position)> progress;       // only when the position changes (from 0)
    std::function<void(const searchitem& item)> result;
    std::function<void(int count)> rowCount;           // the number of results, after each result
};

// The search body. For every document in order: the progress, then a title result when the
// lower-cased title contains the keyword, then a text result when the stored text does, with
// `positioninmemo` the first occurrence in the editor's text (0 when it is only in the title or
// icon line). Checks `cancel` before each document and returns false, delivering nothing more,
// once it is cancelled. An empty keyword finds nothing.
bool SearchDocuments(const DocumentIndexSnapshot& snapshot, const QString& keyword, const SearchCallbacks& callbacks,
                     const plat::CancellationToken& cancel = plat::CancellationToken());

// The search as a background task on the platform's pool. Every change the body makes reaches
// the user-interface thread in the order it was made, a few changes per hand-off; the end step
// is handed over synchronously and the body waits for it.
// Starting a search cancels the running one, and a cancelled search delivers nothing further,
// not even what it had already handed over and the user-interface thread had not yet run.
class DocumentSearchTask {
public:
    struct Handlers {
        std::function<void(int position)> progress;
        std::function<void(const searchitem& item)> result;
        std::function<void(int count)> rowCount;
        std::function<void()> finished;  // the end step, after everything else
    };

    // Create, use and destroy on the user-interface thread. The window that owns it and whose
    // controls the handlers touch outlives it, so no handler runs after the window is gone.
    DocumentSearchTask();
    // Cancels a running search and waits for it.
    ~DocumentSearchTask();
    DocumentSearchTask(const DocumentSearchTask&) = delete;
    DocumentSearchTask& operator=(const DocumentSearchTask&) = delete;

    // Call on the user-interface thread.
    void Start(DocumentIndexSnapshot snapshot, const QString& keyword, Handlers handlers);
    void Cancel();
    // True while the task runs, its end step included; false once cancelled.
    bool Running() const;
    // Waits for the task to end (running its end step meanwhile); false on timeout.
    bool Wait(int timeoutMs = -1);

private:
    std::unique_ptr<QObject> context_;  // target of the hand-offs; goes after the task
    bool cancelled_ = false;
    plat::Task task_;
};

}  // namespace tavrel
