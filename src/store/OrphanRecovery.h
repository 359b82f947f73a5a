#pragma once
// The repair passes over the rows themselves: notes whose parent is gone, and notes caught in a
// ring of parents that never reaches the root, are gathered in a "Lost+Found" folder, attachments whose folder or note
// is gone are moved to the top level of their note or to a recovery note. Each pass walks its table in ID order, one
// row per step, re-finding its place by ID so that the rows it adds do not disturb it.

#include "common/Result.h"

namespace kv {

class Progress;
class SqliteDatabase;

// Returns how many notes were moved; Cancelled when `progress` says so (changes so far stay).
Result<int> RecoverOrphanNodes(SqliteDatabase& db, Progress& progress);
// Returns how many attachment rows were moved; Cancelled as above.
Result<int> RecoverOrphanAttachments(SqliteDatabase& db, Progress& progress);

}  // namespace kv
