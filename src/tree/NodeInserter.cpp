/*
 * Inserts NODE rows with fixed defaults (not expanded, icon -1, no attachment folder, empty text),
 * either numbered by SQLite or under an ID the caller picks, which is first checked against every
 * ID the table has had. Both paths go through insert(), which prepares its two statements on first
 * use and keeps them for all later rows.
 */
#include "tree/NodeInserter.h"

#include "store/SqliteDatabase.h"

#include <QString>

namespace kv {

NodeInserter::NodeInserter(SqliteDatabase& db) : m_db(db) {}

Result<qint64> NodeInserter::append(qint64 parentId, int idx, NodeKind kind, const QString& name, double dateTime) {
    return insert(std::nullopt, parentId, idx, kind, name, dateTime);
}

Result<qint64> NodeInserter::appendWithId(qint64 id, qint64 parentId, int idx, NodeKind kind, const QString& name,
                                          double dateTime) {
    // The highest ID ever handed out: AUTOINCREMENT never goes below it, so a lower one would
    // break the order of the IDs that follow.
    auto used = m_db.prepare(
        "SELECT MAX(COALESCE((SELECT seq FROM sqlite_sequence WHERE name = 'NODE'), 0), "
        "COALESCE((SELECT MAX(ID) FROM NODE), 0))");
    if (!used)
        return used.error();
    auto row = used->step();
    if (!row)
        return row.error();
    // The aggregate query always yields one row. For example, a sequence of 40 and a highest ID of
    // 37 give 40, so ID 40 is refused and 41 is accepted.
    const qint64 highest = *row ? used->int64(0) : 0;
    if (id <= highest)
        return makeError(InvalidArgument,
                         QStringLiteral("Node ID %1 is not free: IDs up to %2 are taken.").arg(id).arg(highest));
    return insert(id, parentId, idx, kind, name, dateTime);
}

Result<qint64> NodeInserter::insert(std::optional<qint64> id, qint64 parentId, int idx, NodeKind kind,
                                    const QString& name, double dateTime) {
    // Rows numbered by the file keep the statement without an ID column.
    SqliteStatement& statement = id ? m_insertWithId : m_insert;
    // Each of the two statements is prepared only once per inserter, so a bulk import pays for the
    // SQL parse a single time.
    if (!statement.isValid()) {
        auto prepared = m_db.prepare(
            id ? "INSERT INTO NODE (ID, ParentID, Idx, TYP, Expanded, NAME, Icon, DateTime, CurrentFolder, "
                 "TXT) VALUES (?7, ?1, ?2, ?3, 0, ?4, -1, ?5, 0, ?6)"
               : "INSERT INTO NODE (ParentID, Idx, TYP, Expanded, NAME, Icon, DateTime, CurrentFolder, TXT) "
                 "VALUES (?1, ?2, ?3, 0, ?4, -1, ?5, 0, ?6)");
        if (!prepared)
            return prepared.error();
        statement = std::move(*prepared);
    }
    // Clears the previous run before the new values are bound.
    statement.reset();
    statement.bind(1, parentId).bind(2, idx).bind(3, int(kind)).bind(4, name).bind(5, dateTime);
    // TXT is stored as an empty blob.
    statement.bindBlob(6, QByteArray());
    // The ID goes into ?7, which the VALUES list places first.
    if (id)
        statement.bind(7, *id);
    KV_TRY(statement.run());
    // With an explicit ID this is the same ID, since it becomes the row's rowid.
    return m_db.lastInsertId();
}

}  // namespace kv
