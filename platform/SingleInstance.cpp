#include "platform/SingleInstance.h"

#include "platform/Application.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QWidget>

namespace plat {

namespace {

const QByteArray RaiseRequest = QByteArrayLiteral("raise\n");
const QByteArray RaiseAnswer = QByteArrayLiteral("raised\n");

}  // namespace

SingleInstance::SingleInstance(const QString& program, const QString& key, QObject* parent) : QObject(parent)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    // A socket's path has room for about a hundred bytes: the key goes in as a short digest.
    const QByteArray digest =
        QCryptographicHash::hash(QDir::cleanPath(key).toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    base_ = folder + u'/' + program + u'-' + QString::fromLatin1(digest);
}

SingleInstance::~SingleInstance() = default;

SingleInstance::TOutcome SingleInstance::Acquire(int waitMs)
{
    lock_ = std::make_unique<QLockFile>(LockPath());
    // A lock left by a copy that was killed names a process that is gone; QLockFile takes it over.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) {
        listen();
        return siFirst;
    }
    if (lock_->error() != QLockFile::LockFailedError)
        return siUnusable;

    QLocalSocket socket;
    socket.connectToServer(SocketPath());
    if (!socket.waitForConnected(waitMs))
        return siNoAnswer;
    socket.write(RaiseRequest);
    if (!socket.waitForBytesWritten(waitMs))
        return siNoAnswer;
    QByteArray answer;
    while (!answer.endsWith('\n') && socket.waitForReadyRead(waitMs))
        answer += socket.readAll();
    return answer == RaiseAnswer ? siRaised : siNoAnswer;
}

void SingleInstance::listen()
{
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a copy that was killed is ours to replace: we hold the lock.
    QLocalServer::removeServer(SocketPath());
    if (!server_->listen(SocketPath()))
        return;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = server_->nextPendingConnection()) {
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            connect(client, &QLocalSocket::readyRead, this, [this, client] {
                const QByteArray request = client->readAll();
                if (!request.startsWith(RaiseRequest.trimmed()))
                    return;
                if (OnActivate)
                    RunAtBoundary(OnActivate);
                client->write(RaiseAnswer);
                client->flush();
            });
        }
    });
}

void BringToFront(QWidget* window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace plat
