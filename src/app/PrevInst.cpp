#include "app/PrevInst.h"

#include "app/core/AddRequest.h"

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

bool TPrevInstance::CheckPreviousInstance(const std::vector<std::string>& addPaths)
{
    lock_ = std::make_unique<QLockFile>(LockPath(name_));
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) {
        Listen();
        return false;
    }
    // Another instance holds the lock (a lock left by a crashed process is
    // removed by tryLock, as its owner no longer runs): ask it to show itself
    // or to add the paths.
    QLocalSocket socket;
    socket.connectToServer(SocketName(name_));
    if (socket.waitForConnected(kConnectTimeoutMs)) {
        const std::string request = addPaths.empty() ? EncodeShowRequest() : EncodeAddRequest(addPaths);
        socket.write(request.data(), static_cast<qint64>(request.size()));
        while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(kConnectTimeoutMs)) {
        }
        delivered_ = socket.bytesToWrite() == 0;
        socket.disconnectFromServer();
        if (socket.state() != QLocalSocket::UnconnectedState)
            socket.waitForDisconnected(kConnectTimeoutMs);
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
        while (QLocalSocket* client = server_->nextPendingConnection())
            Receive(client);
    });
    return true;
}

void TPrevInstance::Receive(QLocalSocket* client)
{
    // The request may come in pieces; it counts once it is whole. A client
    // that leaves without a whole request (an older start) asks for the window.
    auto buffer = std::make_shared<QByteArray>();
    auto handled = std::make_shared<bool>(false);
    auto consume = [this, client, buffer, handled](bool ended) {
        if (*handled)
            return;
        buffer->append(client->readAll());
        const TInstanceRequest request =
            DecodeInstanceRequest(std::string_view(buffer->constData(), static_cast<size_t>(buffer->size())));
        if (request.Kind == TRequestKind::Incomplete && !ended)
            return;
        *handled = true;
        // The signals are emitted from the event loop, not from inside the
        // socket's own signal: a receiver may run a dialog, in which the socket
        // disconnects and is deleted while its signal is still being emitted.
        if (request.Kind == TRequestKind::Add) {
            QByteArrayList paths;
            for (const std::string& path : request.Paths)
                paths.append(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
            QMetaObject::invokeMethod(this, [this, paths] { emit addRequested(paths); }, Qt::QueuedConnection);
        } else {
            QMetaObject::invokeMethod(this, [this] { emit raiseRequested(); }, Qt::QueuedConnection);
        }
    };
    connect(client, &QLocalSocket::readyRead, this, [consume] { consume(false); });
    connect(client, &QLocalSocket::disconnected, this, [consume] { consume(true); });
    connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    // A short request may be whole, or its client gone, before the signals are connected.
    const bool gone = client->state() != QLocalSocket::ConnectedState;
    if (client->bytesAvailable() > 0 || gone)
        consume(gone);
    if (gone)
        client->deleteLater();
}
