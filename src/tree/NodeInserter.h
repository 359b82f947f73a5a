#pragma once
// Appends NODE rows through one prepared statement, for callers that insert many rows inside
// one transaction (the directory import) as well as for single inserts.

#include "common/Result.h"
#include "store/SqliteStatement.h"
#include "tree/NodeRecord.h"

#include <optional>

namespace kv {

class SqliteDatabase;

class NodeInserter {
public:
    explicit NodeInserter(SqliteDatabase& db);

    // A new row as a fresh node: not expanded, icon -1, no attachment folder, empty text.
    // The siblings are not renumbered; the caller chooses a free Idx. Answers the new ID.
    Result<qint64> append(qint64 parentId, int idx, NodeKind kind, const QString& name, double dateTime);
    // The same with the ID given; it must be higher than every ID the table has had, so that the
    // rows appended after it follow on from it.
    Result<qint64> appendWithId(qint64 id, qint64 parentId, int idx, NodeKind kind, const QString& name,
                                double dateTime);

private:
    Result<qint64> insert(std::optional<qint64> id, qint64 parentId, int idx, NodeKind kind, const QString& name,
                          double dateTime);

    SqliteDatabase& m_db;
    SqliteStatement m_insert;
    SqliteStatement m_insertWithId;
};

}  // namespace kv
