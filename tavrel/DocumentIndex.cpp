#include "tavrel/DocumentIndex.h"

#include <QTimer>

namespace tavrel {

TDocumentIndex::TDocumentIndex(QObject* parent) : QObject(parent) {}

TDocumentIndex::~TDocumentIndex()
{
    // The build's hand-off touches this object: it stops before the object goes.
    indexTask_.Cancel();
    indexTask_ = plat::Task();
}

void TDocumentIndex::IndexDocuments()
{
    if (indexTask_.IsValid()) {
        indexTask_.Cancel();
        indexTask_ = plat::Task();
    }
    QString failure;
    QList<document> docs = tavrel::IndexDocuments(folder_, plat::CancellationToken(), &failure);
    apply(std::move(docs), failure);
}

void TDocumentIndex::StartIndexing()
{
    if (indexed_ || indexTask_.Status() == plat::tsRunning)
        return;
    indexTask_ = plat::Task::Run([this, folder = folder_](const plat::CancellationToken& token) {
        QString failure;
        QList<document> docs = tavrel::IndexDocuments(folder, token, &failure);
        if (token.Cancelled())
            return;
        // Synchronous, so that EnsureIndexed waiting for the task takes the index at once.
        plat::RunOnUiThreadSync(this, [this, &docs, &failure] { apply(std::move(docs), failure); });
    });
}

void TDocumentIndex::RebuildInBackground()
{
    if (indexTask_.Status() == plat::tsRunning) {
        rebuildAgain_ = true;
        return;
    }
    rebuildAgain_ = false;
    indexTask_ = plat::Task::Run([this, folder = folder_](const plat::CancellationToken& token) {
        QString failure;
        QList<document> docs = tavrel::IndexDocuments(folder, token, &failure);
        if (token.Cancelled())
            return;
        plat::RunOnUiThreadSync(this, [this, &docs, &failure] {
            QList<document> fresh = std::exchange(docs, std::exchange(docs_, {}));
            apply(std::move(fresh), failure);
        });
        // `docs` holds the old index now: it is freed here, on the worker.
    });
}

void TDocumentIndex::EnsureIndexed()
{
    if (indexed_)
        return;
    if (indexTask_.Status() == plat::tsRunning)
        indexTask_.Wait();
    if (!indexed_)
        IndexDocuments();
}

void TDocumentIndex::WhenIndexed(QObject* context, std::function<void()> fn)
{
    if (indexed_) {
        fn();
        return;
    }
    whenIndexed_.append({QPointer<QObject>(context), std::move(fn)});
    StartIndexing();
}

void TDocumentIndex::apply(QList<document> docs, const QString& failure)
{
    failure_ = failure;
    docs_ = std::move(docs);
    const bool first = !std::exchange(indexed_, true);
    emit rebuilt();
    if (std::exchange(rebuildAgain_, false))
        QTimer::singleShot(0, this, [this] { RebuildInBackground(); });
    if (first)
        emit indexed();
    const auto waiting = std::exchange(whenIndexed_, {});
    for (const auto& [context, fn] : waiting) {
        if (context)
            fn();
    }
}

}  // namespace tavrel
