#pragma once
// The search's way to the connection of the open knowledge base (its index and its rows).

#include "store/KnowledgeBase.h"

namespace kv {

struct SearchRows {
    static SqliteDatabase& db(KnowledgeBase& kb) { return kb.database({}); }
};

}  // namespace kv
