#pragma once
// What the node properties window shows of one tree node, read through the stores.

#include "common/Result.h"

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

}  // namespace kv
