#include "tools/NodeInfo.h"

#include "attachments/AttachStore.h"
#include "editor/note/NoteText.h"
#include "tree/NodeStore.h"

namespace kv {

Result<std::optional<NodeInfo>> ReadNodeInfo(KnowledgeBase& kb, qint64 nodeId) {
    NodeStore nodes(kb);
    auto record = nodes.node(nodeId);
    if (!record) {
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
    for (const auto& [id, item] : *items)
        if (!item.isFolder())
            info.attachedBytes += item.size;
    auto text = editor::ReadNoteText(kb, nodeId);
    if (!text)
        return text.error();
    info.textBytes = text->size();
    return std::optional<NodeInfo>(info);
}

}  // namespace kv
