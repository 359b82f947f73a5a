#include "store/SqliteDatabase.h"

#include <sqlite3.h>

namespace kv {

void SqliteDatabase::Closer::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

Status SqliteDatabase::open(const QString& path, Access access, const char* vfs)
{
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
    m_db = std::move(db);
    return {};
}

void SqliteDatabase::close() { m_db.reset(); }

Status SqliteDatabase::exec(std::string_view sql)
{
    const std::string text(sql);
    const int rc = sqlite3_exec(m_db.get(), text.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return sqliteError(m_db.get(), rc);
    return {};
}

Result<SqliteStatement> SqliteDatabase::prepare(std::string_view sql)
{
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

qint64 SqliteDatabase::lastInsertId() const { return sqlite3_last_insert_rowid(m_db.get()); }

int SqliteDatabase::changes() const { return sqlite3_changes(m_db.get()); }

bool SqliteDatabase::tableExists(const char* table)
{
    auto count = queryInt("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?1", 0,
                          QString::fromLatin1(table));
    return count && *count > 0;
}

}  // namespace kv
