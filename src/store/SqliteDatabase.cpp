#include "store/SqliteDatabase.h"

#include <sqlite3.h>

namespace kv {

void SqliteDatabase::Closer::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

Status SqliteDatabase::open(const QString& path, Access access, const char* vfs) {
    close();
    int flags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE;
    switch (access) {
        case Access::ReadOnly:
            flags |= SQLITE_OPEN_READONLY;
            break;
        case Access::ReadWrite:
            flags |= SQLITE_OPEN_READWRITE;
            break;
        case Access::ReadWriteCreate:
            flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
            break;
    }
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, flags, vfs);
    std::unique_ptr<sqlite3, Closer> db(raw);
    if (rc != SQLITE_OK)
        return sqliteError(raw, rc);
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, busyTimeoutMs);
    m_db = std::move(db);
    return {};
}

void SqliteDatabase::close() {
    m_db.reset();
}

Status SqliteDatabase::exec(std::string_view sql) {
    const std::string text(sql);
    const int rc = sqlite3_exec(m_db.get(), text.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return sqliteError(m_db.get(), rc);
    return {};
}

Result<SqliteStatement> SqliteDatabase::prepare(std::string_view sql) {
    if (!m_db)
        return makeError(Failed, QStringLiteral("The knowledge base is not open."));
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(m_db.get(), sql.data(), int(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return sqliteError(m_db.get(), rc);
    }
    return SqliteStatement(m_db.get(), stmt);
}

bool SqliteDatabase::fileHasMoved() const {
    int moved = 0;
    if (!m_db || sqlite3_file_control(m_db.get(), "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK)
        return false;
    return moved != 0;
}

qint64 SqliteDatabase::lastInsertId() const {
    return sqlite3_last_insert_rowid(m_db.get());
}

int SqliteDatabase::changes() const {
    return sqlite3_changes(m_db.get());
}

bool SqliteDatabase::tableExists(const char* table) {
    auto count =
        queryInt("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?1", 0, QString::fromLatin1(table));
    return count && *count > 0;
}

Status holdExclusively(SqliteDatabase& db, bool writable) {
    // One process at a time: the lock taken here is kept until the connection closes; others
    // wait for it up to the busy timeout.
    if (!writable)
        return db.exec("PRAGMA locking_mode = EXCLUSIVE; SELECT count(*) FROM sqlite_master");
    // The wait happens in the normal mode, which lets go of the shared lock while it waits: two
    // openers waiting in the exclusive mode would each keep theirs and block one another. Once
    // the lock is held the exclusive mode keeps it; rolled back, the transaction writes nothing,
    // not even the first page SQLite would give an empty file.
    KV_TRY(db.exec("PRAGMA locking_mode = NORMAL; BEGIN EXCLUSIVE"));
    const Status held = db.exec("PRAGMA locking_mode = EXCLUSIVE");
    (void)db.exec("ROLLBACK");
    return held;
}

}  // namespace kv
