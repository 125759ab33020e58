#include "app/PrevInst.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

namespace {
// Lock and socket live in a folder only the user can write: the user's
// runtime folder, or without one (a batch run as root, say) ~/.cache/tracklore.
// A shared folder such as /tmp would let another user take the names first.
// Full paths also keep Qt from looking the runtime folder up itself.
QString InstancePath(const QString& name, const char* suffix)
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir(folder).exists()) {
        folder = QDir::homePath() + "/.cache/tracklore";
        QDir().mkpath(folder);
    }
    return folder + "/tracklore-" + name + suffix;
}

QString LockPath(const QString& name) { return InstancePath(name, ".lock"); }
QString SocketName(const QString& name) { return InstancePath(name, ".socket"); }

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
