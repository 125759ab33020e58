#include "app/PrevInst.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <unistd.h>

namespace {
// Per user: the runtime folder is private to the user, and the socket name
// carries the user's id for systems without one.
QString LockPath(const QString& name)
{
    // The user's runtime folder; without one (a batch run as root, say) the
    // temporary folder, with the user's id in the name.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime + "/tracklore-" + name + ".lock";
    return QDir::tempPath() + "/tracklore-" + name + "-" + QString::number(getuid()) + ".lock";
}

QString SocketName(const QString& name)
{
    return "tracklore-" + name + "-" + QString::number(getuid());
}

constexpr int kConnectTimeoutMs = 1000;
} // namespace

TPrevInstance::TPrevInstance(const QString& name, QObject* parent) : QObject(parent), name_(name) {}

TPrevInstance::~TPrevInstance() = default;

bool TPrevInstance::CheckPreviousInstance()
{
    lock_ = std::make_unique<QLockFile>(LockPath(name_));
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) {
        Listen();
        return false;
    }
    // Another instance holds the lock (a lock left by a crashed process is
    // removed by tryLock, as its owner no longer runs): ask it to show itself.
    QLocalSocket socket;
    socket.connectToServer(SocketName(name_));
    if (socket.waitForConnected(kConnectTimeoutMs)) {
        socket.write("show\n");
        socket.waitForBytesWritten(kConnectTimeoutMs);
        socket.disconnectFromServer();
    }
    lock_.reset();
    return true;
}

bool TPrevInstance::Listen()
{
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(SocketName(name_));
    if (!server_->listen(SocketName(name_)))
        return false;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = server_->nextPendingConnection()) {
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            emit raiseRequested();
        }
    });
    return true;
}
