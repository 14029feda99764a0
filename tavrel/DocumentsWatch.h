#pragma once

// Watches the Documents folder and the open document's file for changes made outside Tavrel (a
// sync tool, another editor, a shell) and reports them merged: a burst of changes, however long
// its list, becomes one report once the folder has been quiet for a moment, and at the latest
// about a second after the first change.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace plat {
class FolderWatcher;
}

namespace tavrel {

class TDocumentsWatch : public QObject {
public:
    // A report waits this long for the changes to stop, and never longer than the most.
    static constexpr int QuietMs = 250;
    static constexpr int MostMs = 900;

    explicit TDocumentsWatch(QObject* parent = nullptr);
    ~TDocumentsWatch() override;

    // Watches `folder`; false when the system cannot watch it.
    bool WatchFolder(const QString& folder);
    // Watches the open document's file too; empty for none.
    void WatchOpenFile(const QString& path);

    // After a burst: whether entries of the folder changed, and whether the open file may have.
    std::function<void(bool folderChanged)> OnSettled;

    // The merging timer's tick, public for tests.
    void SettleTimer();

private:
    void changed(bool folder);

    plat::FolderWatcher* watcher_;
    QTimer settle_;
    QElapsedTimer firstChange_;
    bool pending_ = false;
    bool folderChanged_ = false;
};

}  // namespace tavrel
