#pragma once
// The three tables of a knowledge base, their fields in order, their indexes, and the rule by
// which a file made by an older version gains missing fields when it is opened writable.

#include "common/Result.h"

#include <QStringList>

namespace kv {

class SqliteDatabase;

struct FieldDef {
    const char* name;
    const char* declaration;  // type and constraints as written in CREATE TABLE
};

struct TableDef {
    const char* name;
    std::initializer_list<FieldDef> fields;
    std::initializer_list<const char*> indexes;  // CREATE INDEX statements
};

namespace schema {

const TableDef& infoTable();
const TableDef& nodeTable();
const TableDef& attachTable();

// Field names of `table` that the file lacks (compared case-insensitively).
Result<QStringList> missingFields(SqliteDatabase& db, const TableDef& table);

// Creates the table complete, with its indexes, in the attached database `schemaName`, as in a
// new file (a copy that replaces one).
Status createIn(SqliteDatabase& db, const TableDef& table, const char* schemaName);

// Creates the table when it does not exist, or rebuilds it with every field when some are
// missing, keeping every row, every value and the identity counter. Does nothing more when the
// table is complete. Not for read-only connections.
Status createOrUpgrade(SqliteDatabase& db, const TableDef& table);

}  // namespace schema
}  // namespace kv
