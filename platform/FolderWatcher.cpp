/*
 * Keeps one folder and one file registered with Qt's file system watcher and passes its signals on
 * to two callbacks. Both signals first add back a remembered path that the watcher has dropped,
 * then run their callback through RunAtBoundary.
 */
#include "platform/FolderWatcher.h"

#include "platform/Application.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

namespace plat {

FolderWatcher::FolderWatcher(QObject* parent) : QObject(parent), watcher_(new QFileSystemWatcher(this))
{
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this](const QString&) {
        rearm();
        if (OnFolderChanged)
            RunAtBoundary(OnFolderChanged);
    });
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this](const QString& path) {
        rearm();
        if (OnFileChanged)
            RunAtBoundary([&] { OnFileChanged(path); });
    });
}

FolderWatcher::~FolderWatcher() = default;

bool FolderWatcher::WatchFolder(const QString& folder)
{
    // Asks the watcher first, because it may have dropped the old path by itself.
    if (!folder_.isEmpty() && watcher_->directories().contains(folder_))
        watcher_->removePath(folder_);
    folder_ = folder;
    if (folder.isEmpty())
        return false;
    return watcher_->addPath(folder);
}

void FolderWatcher::WatchFile(const QString& path)
{
    if (!file_.isEmpty() && watcher_->files().contains(file_))
        watcher_->removePath(file_);
    file_ = path;
    rearm();
}

void FolderWatcher::rearm()
{
    // A path that is gone stays remembered, so a later signal can pick it up again.
    if (!folder_.isEmpty() && !watcher_->directories().contains(folder_) && QFileInfo(folder_).isDir())
        watcher_->addPath(folder_);
    if (!file_.isEmpty() && !watcher_->files().contains(file_) && QFileInfo::exists(file_))
        watcher_->addPath(file_);
}

}  // namespace plat
