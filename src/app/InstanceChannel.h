#pragma once
// One running instance per open knowledge base. The instance that has a file open listens on a
// per-user local socket named after the path hash of the path it opened; another instance asked
// to open the same path finds that socket, hands over the node id and leaves.
//
// Protocol: the client connects, writes one line "KVR-HANDOVER <id>\n" (id 0: no node) and
// closes. A socket file left behind by a crashed instance answers no connection and so counts as
// "not open"; the next listener removes it.

#include <QObject>
#include <QString>

class QLocalServer;

namespace kv {

class InstanceChannel : public QObject {
    Q_OBJECT
public:
    explicit InstanceChannel(QObject* parent = nullptr);
    ~InstanceChannel() override;

    // The socket name for a path: product, user and path hash.
    static QString channelName(const QString& path);
    // True when another running instance has `path` open.
    static bool IsOpenElsewhere(const QString& path);
    // Sends the node id to the instance that has `path` open; does nothing when there is none.
    // True when the request was delivered.
    static bool HandOver(const QString& path, qint64 nodeId);

    // Publishes `path` as this instance's open file, or withdraws it when empty.
    void SetOpenPath(const QString& path);
    QString openPath() const { return m_path; }

signals:
    // Another instance asked for this file; nodeId 0 means no particular node.
    void handOverReceived(qint64 nodeId);

private:
    void acceptConnections();

    QLocalServer* m_server = nullptr;
    QString m_path;
};

}  // namespace kv
