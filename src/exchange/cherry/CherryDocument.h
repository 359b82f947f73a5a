#pragma once
// One CherryTree node's content as a rich-text document of a note: its runs with their
// formatting and links, and its embedded objects in place (pictures and files as attachments
// stored beforehand, anchors, tables, code boxes as monospace blocks).

#include "exchange/cherry/CherryTree.h"

#include <QHash>

#include <functional>
#include <optional>

class QTextDocument;

namespace kv::exchange::cherry {

struct DocumentLinks {
    // The target of a link to source node `id` (with `anchor`, may be empty), nullopt when that
    // node has no note to go to: such a link stays plain text.
    std::function<std::optional<QString>(qint64 id, const QString& anchor)> nodeTarget;
    // The attachment stored for each picture or file, by its index in Node::objects, with the
    // name it was stored under. An object without one is left out.
    QHash<int, std::pair<qint64, QString>> attachments;
};

void buildCherryDocument(QTextDocument& doc, const Node& node, const DocumentLinks& links);

// Whether the node links to another node: its document depends on where that node lands.
bool hasNodeLinks(const Node& node);

}  // namespace kv::exchange::cherry
