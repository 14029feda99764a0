#pragma once

// Tells when the entries of one folder change (a file added, removed, renamed, or replaced by a
// rename over it) and, for one file asked for, when its content changes in place. Reports arrive
// on the thread that made the watcher, one per change the system reports: merging a burst is the
// caller's business.

#include <QObject>
#include <QString>

#include <functional>

class QFileSystemWatcher;

namespace plat {

class FolderWatcher : public QObject {
public:
    explicit FolderWatcher(QObject* parent = nullptr);
    ~FolderWatcher() override;

    // Watches `folder` (one at a time); false when it cannot be watched (missing, no rights, the
    // system's watches used up).
    bool WatchFolder(const QString& folder);
    // Also watches `path`'s content; an empty path watches no file. A file replaced or removed is
    // watched again, by its path, once something is there again.
    void WatchFile(const QString& path);
    QString WatchedFolder() const { return folder_; }
    QString WatchedFile() const { return file_; }

    std::function<void()> OnFolderChanged;
    std::function<void(const QString& path)> OnFileChanged;

private:
    // A path the system stopped watching (removed, renamed over) is watched again when it exists.
    void rearm();

    QFileSystemWatcher* watcher_;
    QString folder_;
    QString file_;
};

}  // namespace plat
