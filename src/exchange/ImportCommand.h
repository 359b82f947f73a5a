#pragma once
// An import into the open knowledge base as an undo step. The import itself runs before the
// command is pushed (with its progress window and cancel); the command's first step records it,
// an undo parks the imported branches like a deleted node, a redo puts them back.

#include "tree/NodeCommands.h"

namespace kv {

class ImportNodesCommand : public NodeCommand {
public:
    // `tops`: the imported top nodes, all below `parentId`.
    ImportNodesCommand(KnowledgeBase& kb, NodeCommandListener* listener, const QList<qint64>& tops, qint64 parentId);
    ~ImportNodesCommand() override;
    void redo() override;
    void undo() override;

private:
    QList<qint64> m_tops;
    qint64 m_parentId;
    QList<NodeStore::ParkedNode> m_parked;  // set while undone
};

}  // namespace kv
