/*
 * Reads one node's properties through the node, attachment and note-text stores, and writes its
 * title and time with a single UPDATE inside a savepoint. ChangeNodePropertiesCommand reads the
 * old title, time and parent ID on its first redo. After that, every redo and undo goes through
 * write(), which calls WriteNodeProperties, passes the parent's ID to tellChanged on success, and
 * hands the outcome to finish().
 */
#include "tools/NodeInfo.h"

#include "attachments/AttachStore.h"
#include "editor/note/NoteText.h"
#include "i18n/Translator.h"
#include "store/KnowledgeBase.h"
#include "store/SqliteTransaction.h"
#include "tree/NodeStore.h"

namespace kv {

Result<std::optional<NodeInfo>> ReadNodeInfo(KnowledgeBase& kb, qint64 nodeId) {
    NodeStore nodes(kb);
    auto record = nodes.node(nodeId);
    if (!record) {
        // A missing node is not an error here and becomes an empty optional; any other store
        // failure is passed up unchanged.
        if (record.error().code == NotFound)
            return std::optional<NodeInfo>{};
        return record.error();
    }
    NodeInfo info;
    info.id = record->id;
    info.name = record->name;
    info.isDocument = record->kind == NodeKind::Document;
    info.dateTime = record->dateTime;
    auto children = nodes.childCount(nodeId);
    if (!children)
        return children.error();
    info.children = *children;
    AttachStore attachments(kb);
    auto items = attachments.ListAttachRecords(nodeId, 0);
    if (!items)
        return items.error();
    info.attachments = int(items->size());
    // Folders count in info.attachments but add nothing to attachedBytes.
    for (const auto& [id, item] : *items)
        if (!item.isFolder())
            info.attachedBytes += item.size;
    auto text = editor::ReadNoteText(kb, nodeId);
    if (!text)
        return text.error();
    info.textBytes = text->size();
    return std::optional<NodeInfo>(info);
}

struct NodeInfoRows {
    static Status write(KnowledgeBase& kb, qint64 nodeId, const QString& name, double dateTime) {
        // These checks run before the savepoint is opened, so a closed or read-only base fails
        // without any statement being run.
        if (!kb.isOpen())
            return makeError(Failed, QStringLiteral("No knowledge base is open."));
        if (kb.isReadOnly())
            return makeError(ReadOnlyFile, QStringLiteral("The knowledge base is read-only."));
        SqliteDatabase& db = kb.database({});
        // The transaction's destructor rolls back on every early return below, including the
        // NotFound one.
        SqliteTransaction transaction(db);
        KV_TRY(transaction.started());
        KV_TRY(db.run("UPDATE NODE SET NAME = ?1, DateTime = ?2 WHERE ID = ?3", name, dateTime, nodeId));
        // changes() is read straight after the UPDATE. Zero rows means no node has this ID, and
        // returning here leaves the savepoint to be rolled back.
        if (db.changes() == 0)
            return makeError(NotFound, QStringLiteral("The node %1 does not exist.").arg(nodeId)).withNode(nodeId);
        return transaction.commit();
    }
};

Status WriteNodeProperties(KnowledgeBase& kb, qint64 nodeId, const QString& name, double dateTime) {
    return NodeInfoRows::write(kb, nodeId, name, dateTime);
}

ChangeNodePropertiesCommand::ChangeNodePropertiesCommand(KnowledgeBase& kb, NodeCommandListener* listener, qint64 id,
                                                         const QString& name, double dateTime)
    : NodeCommand(kb, listener, i18n::text("nodeinfo.title"))
    , m_kb(kb)
    , m_id(id)
    , m_newName(name)
    , m_newDateTime(dateTime) {}

// Redo and undo both come through here, so they share the same write, notification and reporting.
void ChangeNodePropertiesCommand::write(const QString& name, double dateTime) {
    const Status written = WriteNodeProperties(m_kb, m_id, name, dateTime);
    if (written)
        tellChanged({m_parentId});
    finish(written);
}

void ChangeNodePropertiesCommand::redo() {
    // The old values are read only on the first redo; later redos after an undo reuse them. If the
    // node cannot be read, the command finishes with that error and writes nothing.
    if (isFirstStep()) {
        auto record = m_store.node(m_id);
        if (!record) {
            finish(record.error());
            return;
        }
        m_parentId = record->parentId;
        m_oldName = record->name;
        m_oldDateTime = record->dateTime;
    }
    write(m_newName, m_newDateTime);
}

void ChangeNodePropertiesCommand::undo() {
    write(m_oldName, m_oldDateTime);
}

}  // namespace kv
