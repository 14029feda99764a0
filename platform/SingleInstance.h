#pragma once

// One running copy of a program per thing it owns (Tavrel: its data folder). The first copy holds
// a lock file and listens on a local socket, both in the user's runtime folder; a later start
// finds the lock held, asks the running copy over the socket to come to the front, and ends, so
// two windows never save over each other's files.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;
class QWidget;

namespace plat {

class SingleInstance : public QObject {
public:
    enum TOutcome : quint8 {
        siFirst,      // this process is the one copy now
        siRaised,     // another copy runs and has come to the front
        siNoAnswer,   // another copy holds the lock but did not answer
        siUnusable,   // no lock could be made (no runtime folder, no rights)
    };

    // `program` names the program, `key` what one copy owns (a data folder's path).
    SingleInstance(const QString& program, const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock, or asks the copy that holds it to come to the front (waiting up to
    // `waitMs` for its answer). Call once, before the window shows.
    TOutcome Acquire(int waitMs = 3000);

    // Runs in the first copy, on its user-interface thread, when a later start asks it to come to
    // the front.
    std::function<void()> OnActivate;

    QString LockPath() const { return base_ + QStringLiteral(".lock"); }
    QString SocketPath() const { return base_ + QStringLiteral(".socket"); }

private:
    void listen();

    QString base_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};

// Brings `window` to the front: shown, not minimised, raised and activated as far as the desktop
// lets a program do that.
void BringToFront(QWidget* window);

}  // namespace plat
