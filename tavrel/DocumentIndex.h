#pragma once

// The document index of Tavrel's window: the documents of the Documents folder, built now or in
// the background, and rebuilt when the folder changes. Pages read the documents here and follow
// its signals; none of them reaches into another page for them.

#include "platform/Threading.h"
#include "tavrel/Document.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <utility>

namespace tavrel {

class TDocumentIndex : public QObject {
    Q_OBJECT
public:
    explicit TDocumentIndex(QObject* parent = nullptr);
    ~TDocumentIndex() override;

    // The folder the index is built from, with a trailing delimiter.
    QString Folder() const { return folder_; }
    void SetFolder(const QString& folder) { folder_ = folder; }

    // The documents, in the folder's order. The editor adds the entry of an open document whose
    // file went away, so that its text can still be saved.
    QList<document>& docs() { return docs_; }
    const QList<document>& docs() const { return docs_; }

    // Why the folder could not be read at the last build, empty when it could.
    QString Failure() const { return failure_; }

    // Rebuilds the index from the folder, now. A build running in the background is cancelled:
    // this one is newer.
    void IndexDocuments();
    // Builds the index in the background unless it is built or being built; the documents are
    // replaced on the user-interface thread when the build is done, so the window answers
    // meanwhile.
    void StartIndexing();
    // Builds the index again in the background after the folder changed outside; a change during
    // a build brings one more build after it. The old index is freed off the window's thread.
    void RebuildInBackground();
    // Builds the index unless it has been built since the start, waiting for a background build.
    void EnsureIndexed();
    bool Indexed() const { return indexed_; }
    // Runs `fn` once the index is built: now when it is, else when the build ends (starting one).
    // Dropped when `context` is gone by then.
    void WhenIndexed(QObject* context, std::function<void()> fn);

signals:
    // The documents were replaced by a build: every place in the index may have changed.
    void rebuilt();
    // The first build is done.
    void indexed();

private:
    void apply(QList<document> docs, const QString& failure);

    QString folder_;
    QList<document> docs_;
    QString failure_;
    bool indexed_ = false;
    bool rebuildAgain_ = false;  // the folder changed while a background build ran
    plat::Task indexTask_;       // the background build
    QList<std::pair<QPointer<QObject>, std::function<void()>>> whenIndexed_;
};

}  // namespace tavrel
