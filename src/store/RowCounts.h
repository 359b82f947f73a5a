#pragma once
// How many nodes, notes and attachments a knowledge base holds.

#include "common/Result.h"

namespace kv {

class KnowledgeBase;

struct RowCounts {
    qint64 nodes = 0;
    qint64 documents = 0;
    qint64 folders = 0;
    qint64 attachments = 0;  // attached files and attachment folders
};

Result<RowCounts> CountRows(KnowledgeBase& kb);

}  // namespace kv
