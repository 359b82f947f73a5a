/*
 * Records an import that has already run as one undo step. The first redo only announces the
 * change; undo parks the imported tops with their branches through the store and keeps the parked
 * rows, and a later redo restores exactly those rows and clears them. Rows still parked when the
 * command is destroyed are purged then.
 */
#include "exchange/ImportCommand.h"

#include "i18n/OwnText.h"
#include "store/StoreLog.h"

namespace kv {

ImportNodesCommand::ImportNodesCommand(KnowledgeBase& kb, NodeCommandListener* listener, const QList<qint64>& tops,
                                       qint64 parentId)
    : NodeCommand(kb, listener, i18n::own(i18n::OwnText::Import)), m_tops(tops), m_parentId(parentId) {}

ImportNodesCommand::~ImportNodesCommand() {
    if (m_parked.isEmpty())
        return;
    QList<qint64> ids;
    for (const NodeStore::ParkedNode& node : m_parked)
        ids.append(node.id);
    // Left parked, they are purged when the file is next opened writable.
    if (Status purged = m_store.purgeParked(ids); !purged)
        qCWarning(storeLog) << "imported nodes kept for redo stay until the next opening:" << purged.error().message;
}

void ImportNodesCommand::redo() {
    // The first step only records the import that ran before the push, so nothing is restored.
    if (isFirstStep()) {
        tellChanged({m_parentId});
        finish({}, !m_tops.isEmpty());
        return;
    }
    const Status restored = m_store.restoreNodes(m_parked);
    if (restored) {
        m_parked.clear();
        tellChanged({m_parentId});
    }
    finish(restored);
}

void ImportNodesCommand::undo() {
    auto parked = m_store.parkNodes(m_tops);
    if (parked) {
        m_parked = *parked;
        tellChanged({m_parentId});
    }
    finish(parked ? Status() : Status(parked.error()));
}

}  // namespace kv
