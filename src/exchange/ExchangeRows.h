#pragma once
// Moving NODE and ATTACH rows from one open knowledge base to another: the fields both the
// export and the import copy, read from a source whose layout may be older than ours (a missing
// field reads as its default), and written field by field with NULLs kept.

#include "common/Result.h"
#include "store/SqliteStatement.h"

#include <QList>
#include <QString>

#include <memory>
#include <string>

namespace kv {

class SqliteDatabase;
class SqliteTransaction;

namespace exchange {

// Nodes are written in transactions of this many: a crash or a cancel loses no whole node
// written before, and a large copy does not flush the file once per node.
class NodeBatch {
public:
    static constexpr int kNodes = 256;

    explicit NodeBatch(SqliteDatabase& db);
    ~NodeBatch();
    // Before a node is written: starts a transaction when none is open.
    Status begin();
    // After a node is written whole: commits once the batch is full.
    Status nodeDone();
    // Commits what is open (after the last node, or a cancel).
    Status commit();
    // Drops what is open (after a failure within a node).
    void rollback();

private:
    SqliteDatabase& m_db;
    std::unique_ptr<SqliteTransaction> m_transaction;
    int m_nodes = 0;
};

// Prepares `sql` into `stmt`.
Status prepareInto(SqliteStatement& stmt, SqliteDatabase& db, const std::string& sql);

enum class FieldType { Int, Real, Text, Blob };

struct CopiedField {
    const char* name;
    FieldType type;
    const char* fallback;  // SQL for the value when the source lacks the field
};

// NODE fields after ID and ParentID: Idx, TYP, Expanded, NAME, Icon, DateTime, CurrentFolder, TXT.
const QList<CopiedField>& nodeFields();
// ATTACH fields after ID and ParentID: ParentFolder, TYP, NAME, FSize, Attribute, Modifed, FILE,
// THUMB, NOTE.
const QList<CopiedField>& attachFields();

// "ID, ParentID, <fields>" of `table` in the source, each missing field replaced by its fallback.
Result<std::string> sourceColumns(SqliteDatabase& db, const char* table, const QList<CopiedField>& fields);

// Binds column `column` of `from` to parameter `param` of `to` as `type`, NULL staying NULL.
void copyValue(const SqliteStatement& from, int column, SqliteStatement& to, int param, FieldType type);

// The positions of the fields in nodeFields() and attachFields().
namespace nodefield {
enum : int { Idx, Typ, Expanded, Name, Icon, DateTime, CurrentFolder, Txt };
}
namespace attachfield {
enum : int { ParentFolder, Typ, Name, FSize, Attribute, Modifed, File, Thumb, Note };
}

}  // namespace exchange
}  // namespace kv
