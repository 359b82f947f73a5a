#pragma once
// What the node properties window shows of one tree node, read through the stores.

#include "common/Result.h"
#include "tree/NodeCommands.h"

#include <QString>

#include <optional>

namespace kv {

class KnowledgeBase;

struct NodeInfo {
    qint64 id = 0;
    QString name;
    bool isDocument = false;
    double dateTime = 0;       // day count, local time
    int children = 0;          // direct subnodes
    int attachments = 0;       // files and folders at the note's top level
    qint64 attachedBytes = 0;  // size of the top-level files
    qint64 textBytes = 0;      // the stored note text
};

// nullopt for a node that does not exist.
Result<std::optional<NodeInfo>> ReadNodeInfo(KnowledgeBase& kb, qint64 nodeId);

// Sets a node's title (not checked: it may be empty) and creation time in one write.
Status WriteNodeProperties(KnowledgeBase& kb, qint64 nodeId, const QString& name, double dateTime);

// The node properties dialog's OK: the new title and time, undone together.
class ChangeNodePropertiesCommand : public NodeCommand {
public:
    ChangeNodePropertiesCommand(KnowledgeBase& kb, NodeCommandListener* listener, qint64 id, const QString& name,
                                double dateTime);
    void redo() override;
    void undo() override;

private:
    void write(const QString& name, double dateTime);

    KnowledgeBase& m_kb;
    qint64 m_id;
    qint64 m_parentId = 0;
    QString m_oldName;
    double m_oldDateTime = 0;
    QString m_newName;
    double m_newDateTime;
};

}  // namespace kv
