/*
 * Helps copy NODE and ATTACH rows between SQLite knowledge bases. NodeBatch groups the node writes
 * into transactions: begin opens one when none is open, nodeDone counts finished nodes and commits
 * at kNodes, and commit or rollback ends the open one. sourceColumns builds a SELECT list from the
 * columns the source really has, using the field tables with their SQL fallbacks. copyValue
 * carries each selected value across by its declared type.
 */
#include "exchange/ExchangeRows.h"

#include "store/SqliteDatabase.h"
#include "store/SqliteTransaction.h"

#include <utility>

namespace kv::exchange {

NodeBatch::NodeBatch(SqliteDatabase& db) : m_db(db) {}
NodeBatch::~NodeBatch() = default;

// Does nothing while a transaction is open, so callers may call it before every node.
Status NodeBatch::begin() {
    if (m_transaction)
        return {};
    m_transaction = std::make_unique<SqliteTransaction>(m_db);
    m_nodes = 0;
    return m_transaction->started();
}

// E.g. the 256th call commits; the next begin then opens a fresh transaction.
Status NodeBatch::nodeDone() {
    return ++m_nodes >= kNodes ? commit() : Status{};
}

// std::exchange empties m_transaction before commit runs, so the batch has no open transaction
// afterwards whether the commit succeeds or fails.
Status NodeBatch::commit() {
    m_nodes = 0;
    return m_transaction ? std::exchange(m_transaction, nullptr)->commit() : Status{};
}

// Destroys the open transaction without calling commit. The count is reset by the next begin.
void NodeBatch::rollback() {
    m_transaction.reset();
}

// `stmt` is left unchanged when preparing fails.
Status prepareInto(SqliteStatement& stmt, SqliteDatabase& db, const std::string& sql) {
    auto prepared = db.prepare(sql);
    if (!prepared)
        return prepared.error();
    stmt = std::move(*prepared);
    return {};
}

// Fallbacks are SQL expressions: '' is an empty text literal and NULL a null value. The order must
// match the nodefield enum.
const QList<CopiedField>& nodeFields() {
    static const QList<CopiedField> fields{{"Idx", FieldType::Int, "0"},           {"TYP", FieldType::Int, "1"},
                                           {"Expanded", FieldType::Int, "0"},      {"NAME", FieldType::Text, "''"},
                                           {"Icon", FieldType::Int, "NULL"},       {"DateTime", FieldType::Real, "0"},
                                           {"CurrentFolder", FieldType::Int, "0"}, {"TXT", FieldType::Blob, "NULL"}};
    return fields;
}

const QList<CopiedField>& attachFields() {
    static const QList<CopiedField> fields{
        {"ParentFolder", FieldType::Int, "0"}, {"TYP", FieldType::Int, "0"},       {"NAME", FieldType::Text, "NULL"},
        {"FSize", FieldType::Int, "0"},        {"Attribute", FieldType::Int, "0"}, {"Modifed", FieldType::Real, "NULL"},
        {"FILE", FieldType::Blob, "NULL"},     {"THUMB", FieldType::Blob, "NULL"}, {"NOTE", FieldType::Text, "NULL"}};
    return fields;
}

Result<std::string> sourceColumns(SqliteDatabase& db, const char* table, const QList<CopiedField>& fields) {
    auto stmt = db.prepare("SELECT name FROM pragma_table_info(?1)");
    if (!stmt)
        return stmt.error();
    stmt->bind(1, QString::fromLatin1(table));
    auto present = stmt->textColumn();
    if (!present)
        return present.error();
    std::string columns = "ID, ParentID";
    for (const CopiedField& field : fields) {
        columns += ", ";
        // The names are ours, never the file's: only the choice between them depends on it.
        columns += present->contains(QLatin1String(field.name), Qt::CaseInsensitive) ? field.name : field.fallback;
    }
    return columns;
}

// NULL is checked before the type, so a NULL in any field stays NULL instead of becoming 0 or
// empty.
void copyValue(const SqliteStatement& from, int column, SqliteStatement& to, int param, FieldType type) {
    if (from.isNull(column)) {
        to.bindNull(param);
        return;
    }
    switch (type) {
        case FieldType::Int:
            to.bind(param, from.int64(column));
            break;
        case FieldType::Real:
            to.bind(param, from.real(column));
            break;
        case FieldType::Text:
            to.bind(param, from.text(column));
            break;
        case FieldType::Blob:
            to.bindBlob(param, from.blob(column));
            break;
    }
}

}  // namespace kv::exchange
