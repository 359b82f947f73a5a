/*
 * Lets instances of this program find the one that has a given file open and pass it a node to
 * show. The instance with an open file listens on a local socket named from the user name and a
 * hash of the path. Other instances probe that name by connecting. To hand over, a client sends
 * one line of the greeting followed by a node id. The listening side reads that line, closes the
 * connection and emits handOverReceived. SetOpenPath must follow each open and close, because the
 * server's name depends on the path.
 */
#include "app/InstanceChannel.h"

#include "app/PathHash.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace kv {
namespace {
// A probe waits at most one second for the listener to accept.
constexpr int connectTimeoutMs = 1000;
constexpr int readTimeoutMs = 2000;
const QByteArray greeting = QByteArrayLiteral("KVR-HANDOVER ");

QString userName() {
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    // Keep the name safe as part of a socket name.
    user.removeIf([](QChar c) { return !c.isLetterOrNumber() && c != u'_' && c != u'-'; });
    return user;
}
}  // namespace

InstanceChannel::InstanceChannel(QObject* parent) : QObject(parent) {}

InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::channelName(const QString& path) {
    return QStringLiteral("Kelvora-%1-%2").arg(userName(), PathHash(path));
}

bool InstanceChannel::IsOpenElsewhere(const QString& path) {
    // An empty path never has a listener.
    if (path.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(channelName(path));
    const bool found = socket.waitForConnected(connectTimeoutMs);
    // abort drops the probe connection without sending anything.
    socket.abort();
    return found;
}

bool InstanceChannel::HandOver(const QString& path, qint64 nodeId) {
    if (path.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(channelName(path));
    if (!socket.waitForConnected(connectTimeoutMs))
        return false;
    // For node 42 the line is "KVR-HANDOVER 42" followed by a newline.
    socket.write(greeting + QByteArray::number(nodeId) + '\n');
    // Counts as sent when the flush finished in time or nothing is left in the buffer.
    const bool sent = socket.waitForBytesWritten(connectTimeoutMs) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(connectTimeoutMs);
    return sent;
}

void InstanceChannel::SetOpenPath(const QString& path) {
    // Any earlier server is dropped first; an empty path only stops listening.
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    m_path.clear();
    if (path.isEmpty())
        return;

    const QString name = channelName(path);
    m_server = new QLocalServer(this);
    // Restricts the socket so that only the current user can connect.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // After a crash the socket file can remain; it is removed only when no instance answers, and
    // listening is tried once more.
    if (!m_server->listen(name)) {
        // A socket file from a crashed instance: nobody answers on it, so it may go.
        if (!IsOpenElsewhere(path))
            QLocalServer::removeServer(name);
        if (!m_server->listen(name)) {
            delete m_server;
            m_server = nullptr;
            return;
        }
    }
    m_path = path;
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::acceptConnections);
}

void InstanceChannel::acceptConnections() {
    // Takes every pending connection, not just one.
    while (QLocalSocket* socket = m_server ? m_server->nextPendingConnection() : nullptr) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Waits until a full line has arrived.
            if (!socket->canReadLine())
                return;
            // At most 64 bytes of the line are read.
            const QByteArray line = socket->readLine(64).trimmed();
            socket->disconnectFromServer();
            // The greeting is compared without its trailing space; the id starts after the whole
            // greeting, so "KVR-HANDOVER abc" emits 0.
            if (!line.startsWith(greeting.trimmed()))
                return;
            bool isNumber = false;
            const qint64 id = line.mid(greeting.size()).trimmed().toLongLong(&isNumber);
            emit handOverReceived(isNumber ? id : 0);
        });
    }
}

}  // namespace kv
