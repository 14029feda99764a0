/*
 * Folder and file notifications both go through changed(), which restarts one timer; its tick,
 * SettleTimer(), resets the burst's state and calls OnSettled if set.
 */
#include "tavrel/DocumentsWatch.h"

#include "platform/Application.h"
#include "platform/FolderWatcher.h"

#include <algorithm>
#include <utility>

namespace tavrel {

TDocumentsWatch::TDocumentsWatch(QObject* parent) : QObject(parent), watcher_(new plat::FolderWatcher(this))
{
    settle_.setSingleShot(true);
    connect(&settle_, &QTimer::timeout, this, plat::AtBoundary([this] { SettleTimer(); }));
    watcher_->OnFolderChanged = [this] { changed(true); };
    watcher_->OnFileChanged = [this](const QString&) { changed(false); };
}

TDocumentsWatch::~TDocumentsWatch() = default;

bool TDocumentsWatch::WatchFolder(const QString& folder)
{
    return watcher_->WatchFolder(folder);
}

void TDocumentsWatch::WatchOpenFile(const QString& path)
{
    watcher_->WatchFile(path);
}

void TDocumentsWatch::changed(bool folder)
{
    // Stays true for the rest of the burst, even when only file changes follow.
    folderChanged_ = folderChanged_ || folder;
    if (!pending_) {
        pending_ = true;
        firstChange_.start();
    }
    // A change 100 ms into the burst waits 250 ms, one at 800 ms only 100, and one past 900 ms
    // none.
    const qint64 left = MostMs - firstChange_.elapsed();
    settle_.start(int(std::clamp<qint64>(left, 0, QuietMs)));
}

void TDocumentsWatch::SettleTimer()
{
    settle_.stop();
    if (!pending_)
        return;
    // Cleared before the callback, so a change arriving while OnSettled runs starts a new burst.
    pending_ = false;
    const bool folder = std::exchange(folderChanged_, false);
    if (OnSettled)
        OnSettled(folder);
}

}  // namespace tavrel
