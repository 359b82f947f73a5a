#pragma once
// The connection of an open knowledge base, for tests and benches that build or inspect rows
// directly. Program code reaches it only through the stores.

#include "store/KnowledgeBase.h"

namespace kv {

struct StoreTestAccess {
    static SqliteDatabase& database(KnowledgeBase& kb) { return kb.database({}); }
};

namespace test {
inline SqliteDatabase& database(KnowledgeBase& kb) {
    return StoreTestAccess::database(kb);
}
}  // namespace test

}  // namespace kv
