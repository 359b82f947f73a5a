#include "tree/NodeInserter.h"

#include "store/SqliteDatabase.h"

namespace kv {

NodeInserter::NodeInserter(SqliteDatabase& db) : m_db(db) {}

Result<qint64> NodeInserter::append(qint64 parentId, int idx, NodeKind kind, const QString& name, double dateTime) {
    if (!m_insert.isValid()) {
        auto prepared = m_db.prepare(
            "INSERT INTO NODE (ParentID, Idx, TYP, Expanded, NAME, Icon, DateTime, CurrentFolder, TXT) "
            "VALUES (?1, ?2, ?3, 0, ?4, -1, ?5, 0, ?6)");
        if (!prepared)
            return prepared.error();
        m_insert = std::move(*prepared);
    }
    m_insert.reset();
    m_insert.bind(1, parentId).bind(2, idx).bind(3, int(kind)).bind(4, name).bind(5, dateTime);
    m_insert.bindBlob(6, QByteArray());
    KV_TRY(m_insert.run());
    return m_db.lastInsertId();
}

}  // namespace kv
