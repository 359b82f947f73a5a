/*
 * Defines the three tables of a knowledge base and creates or upgrades them. Each TableDef
 * accessor returns a function-static definition. createStatement turns a definition into CREATE
 * TABLE text, and createIndexes runs its index statements. createOrUpgrade creates a missing
 * table, adds missing indexes to a complete one, and rebuilds one that lacks fields by renaming it
 * aside, creating the full table and copying the shared fields, all in one transaction. createIn
 * creates a table inside another named schema.
 */
#include "store/Schema.h"

#include "store/SqliteDatabase.h"
#include "store/SqliteTransaction.h"

#include <string>

namespace kv::schema {
namespace {

// Table names are fixed text of this file; they are the only names spliced into SQL here.
std::string quoted(const char* name) {
    return std::string("\"") + name + "\"";
}

std::string createStatement(const TableDef& table, const char* tableName, bool newFile,
                            const char* schemaName = nullptr) {
    std::string sql =
        "CREATE TABLE " + (schemaName ? quoted(schemaName) + "." : std::string()) + quoted(tableName) + " (";
    bool first = true;
    for (const FieldDef& field : table.fields) {
        if (!first)
            sql += ", ";
        first = false;
        sql += field.name;
        sql += ' ';
        sql += field.declaration;
        // INFO.NAME is required only in a file created new; a rebuilt table drops the demand.
        if (newFile && std::string_view(table.name) == "INFO" && std::string_view(field.name) == "NAME")
            sql += " NOT NULL";
    }
    sql += ")";
    return sql;
}

Status createIndexes(SqliteDatabase& db, const TableDef& table) {
    // Every index statement uses IF NOT EXISTS, so running it on a table that already has the
    // index does nothing.
    for (const char* index : table.indexes)
        KV_TRY(db.exec(index));
    return {};
}

}  // namespace

const TableDef& infoTable() {
    static const TableDef def{"INFO",
                              {{"NAME", "VARCHAR(30) COLLATE NOCASE"}, {"VALUE", "TEXT"}},
                              {"CREATE UNIQUE INDEX IF NOT EXISTS ByName ON INFO (NAME COLLATE NOCASE)"}};
    return def;
}

const TableDef& nodeTable() {
    static const TableDef def{"NODE",
                              {{"ID", "INTEGER PRIMARY KEY AUTOINCREMENT"},
                               {"ParentID", "INTEGER"},
                               {"Idx", "INTEGER"},
                               {"TYP", "TINYINT"},
                               {"Expanded", "BOOLEAN"},
                               {"NAME", "VARCHAR(255)"},
                               {"Icon", "INTEGER"},
                               {"DateTime", "REAL"},
                               {"CurrentFolder", "INTEGER"},
                               {"TXT", "BLOB"}},
                              // Children are always read by parent in position order, so the parent index carries Idx.
                              {"CREATE INDEX IF NOT EXISTS ByParentID ON NODE (ParentID, Idx)",
                               "CREATE INDEX IF NOT EXISTS ByDateTime ON NODE (DateTime)",
                               "CREATE INDEX IF NOT EXISTS ByIndex ON NODE (Idx)"}};
    return def;
}

const TableDef& attachTable() {
    static const TableDef def{"ATTACH",
                              {{"ID", "INTEGER PRIMARY KEY AUTOINCREMENT"},
                               {"ParentID", "INTEGER"},
                               {"ParentFolder", "INTEGER"},
                               {"TYP", "TINYINT"},
                               {"NAME", "VARCHAR(255)"},
                               {"FSize", "INTEGER"},
                               {"Attribute", "INTEGER"},
                               {"Modifed", "REAL"},
                               {"FILE", "BLOB"},
                               {"THUMB", "BLOB"},
                               {"NOTE", "TEXT"}},
                              // Index names are global in the file; NODE holds the plain ByParentID.
                              {"CREATE INDEX IF NOT EXISTS ATTACH_ByParentID ON ATTACH (ParentID, ParentFolder)"}};
    return def;
}

Status createIn(SqliteDatabase& db, const TableDef& table, const char* schemaName) {
    // Always uses the new-file form of the table.
    KV_TRY(db.exec(createStatement(table, table.name, true, schemaName)));
    // The index statements name their index right after IF NOT EXISTS; it takes the schema.
    for (std::string index : table.indexes) {
        // "CREATE INDEX IF NOT EXISTS ByName ON INFO ..." becomes "... EXISTS "aux".ByName ON INFO
        // ...". The 7 is the length of "EXISTS ".
        const std::string::size_type at = index.find("EXISTS ");
        if (at == std::string::npos)
            return makeError(Failed, QStringLiteral("unexpected index statement"));
        index.insert(at + 7, quoted(schemaName) + ".");
        KV_TRY(db.exec(index));
    }
    return {};
}

Result<QStringList> missingFields(SqliteDatabase& db, const TableDef& table) {
    auto stmt = db.prepare("SELECT name FROM pragma_table_info(?1)");
    if (!stmt)
        return stmt.error();
    stmt->bind(1, QString::fromLatin1(table.name));
    auto present = stmt->textColumn();
    if (!present)
        return present.error();
    QStringList missing;
    for (const FieldDef& field : table.fields)
        if (!present->contains(QString::fromLatin1(field.name), Qt::CaseInsensitive))
            missing << QString::fromLatin1(field.name);
    return missing;
}

Status createOrUpgrade(SqliteDatabase& db, const TableDef& table) {
    // Table and indexes are made in one transaction, so a failure leaves neither behind.
    if (!db.tableExists(table.name)) {
        SqliteTransaction transaction(db);
        KV_TRY(transaction.started());
        KV_TRY(db.exec(createStatement(table, table.name, true)));
        KV_TRY(createIndexes(db, table));
        return transaction.commit();
    }

    auto missing = missingFields(db, table);
    if (!missing)
        return missing.error();
    if (missing->isEmpty())
        return createIndexes(db, table);  // a file from before an index existed gains it

    // Rebuild: rename the old table aside, create the full one, copy the common fields.
    const std::string oldName = std::string(table.name) + "_before_upgrade";
    // Fields absent from the old table are left out of the copy. Copied rows get NULL there, or a
    // fresh identity if ID itself is missing.
    std::string common;
    for (const FieldDef& field : table.fields) {
        if (missing->contains(QString::fromLatin1(field.name), Qt::CaseInsensitive))
            continue;
        if (!common.empty())
            common += ", ";
        common += field.name;
    }

    SqliteTransaction transaction(db);
    KV_TRY(transaction.started());
    // After the rename SQLite keeps the table's counter in sqlite_sequence under the new name,
    // which is why it is read as oldName.
    KV_TRY(db.exec("ALTER TABLE " + quoted(table.name) + " RENAME TO " + quoted(oldName.c_str())));
    // Identities are never reused: remember how far the old counter had gone.
    auto oldSequence =
        db.queryInt("SELECT seq FROM sqlite_sequence WHERE name = ?1", 0, QString::fromStdString(oldName));
    // A file without sqlite_sequence has no counter to keep. The failed query is an error only
    // when that table does exist.
    if (!oldSequence && db.tableExists("sqlite_sequence"))
        return oldSequence.error();
    KV_TRY(db.exec(createStatement(table, table.name, false)));
    KV_TRY(db.exec("INSERT INTO " + quoted(table.name) + " (" + common + ") SELECT " + common + " FROM " +
                   quoted(oldName.c_str())));
    // Dropping the old table also removes its counter row, hence the restore below.
    KV_TRY(db.exec("DROP TABLE " + quoted(oldName.c_str())));
    KV_TRY(createIndexes(db, table));
    // The old counter 120, with copied IDs up to 95, leaves the new counter at 95; max() raises it
    // to 120.
    if (oldSequence && *oldSequence > 0) {
        KV_TRY(db.run("UPDATE sqlite_sequence SET seq = max(seq, ?1) WHERE name = ?2", *oldSequence,
                      QString::fromLatin1(table.name)));
        // No row was changed because the new table has no counter yet, as after copying no rows,
        // so one is inserted.
        if (db.changes() == 0)
            KV_TRY(db.run("INSERT INTO sqlite_sequence (name, seq) VALUES (?1, ?2)", QString::fromLatin1(table.name),
                          *oldSequence));
    }
    // Nothing of the rebuild is kept unless the commit succeeds.
    return transaction.commit();
}

}  // namespace kv::schema
