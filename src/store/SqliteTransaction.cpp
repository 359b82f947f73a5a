#include "store/SqliteTransaction.h"

#include "store/SqliteDatabase.h"
#include "store/StoreLog.h"

#include <sqlite3.h>

namespace kv {

SqliteTransaction::SqliteTransaction(SqliteDatabase& db) : m_db(db) {
    m_started = m_db.exec("SAVEPOINT kv_unit");
    m_active = m_started.ok();
}

SqliteTransaction::~SqliteTransaction() {
    // After a failed write (a full disk, an I/O error) SQLite has rolled back the whole
    // transaction itself: there is no savepoint left to roll back to, and nothing to report.
    if (m_active && sqlite3_get_autocommit(m_db.handle()))
        m_active = false;
    if (m_active) {
        // Undo the work, then end the savepoint so that no transaction stays open. The caller is
        // already returning an error of its own, so a failure here can only be logged.
        if (Status rolledBack = m_db.exec("ROLLBACK TO kv_unit"); !rolledBack)
            qCWarning(storeLog) << "rollback failed:" << rolledBack.error().message;
        if (Status released = m_db.exec("RELEASE kv_unit"); !released)
            qCWarning(storeLog) << "ending the rolled-back transaction failed:" << released.error().message;
    }
}

Status SqliteTransaction::commit() {
    if (!m_active)
        return m_started.ok() ? Status(makeError(Failed, QStringLiteral("The transaction has ended."))) : m_started;
    Status released = m_db.exec("RELEASE kv_unit");
    if (released)
        m_active = false;
    return released;
}

}  // namespace kv
