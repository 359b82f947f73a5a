#pragma once
// One SQLite connection, closed when the object dies.

#include "common/Result.h"
#include "store/SqliteStatement.h"

#include <QString>

#include <memory>
#include <string_view>

struct sqlite3;

namespace kv {

class SqliteDatabase {
public:
    enum class Access { ReadWrite, ReadWriteCreate, ReadOnly };

    // How long a connection waits for a file another connection holds before it gives up.
    static constexpr int busyTimeoutMs = 4000;

    SqliteDatabase() = default;

    // `vfs` names a registered SQLite VFS, or is empty for the default one.
    Status open(const QString& path, Access access, const char* vfs = nullptr);
    void close();
    bool isOpen() const { return m_db != nullptr; }

    // For statements built only from fixed text; anything from outside goes through prepare + bind.
    Status exec(std::string_view sql);
    Result<SqliteStatement> prepare(std::string_view sql);

    // Runs a query whose first row's first column is an integer; `fallback` when there is no row.
    template <class... Args>
    Result<qint64> queryInt(std::string_view sql, qint64 fallback, const Args&... args) {
        auto stmt = prepare(sql);
        if (!stmt)
            return stmt.error();
        stmt->bindAll(args...);
        auto row = stmt->step();
        if (!row)
            return row.error();
        return *row ? stmt->int64(0) : fallback;
    }

    // Runs a statement that returns no rows, with its bound values.
    template <class... Args>
    Status run(std::string_view sql, const Args&... args) {
        auto stmt = prepare(sql);
        if (!stmt)
            return stmt.error();
        stmt->bindAll(args...);
        return stmt->run();
    }

    qint64 lastInsertId() const;
    int changes() const;
    bool tableExists(const char* table);
    // Whether the file open here is no longer the one at its path: replaced (or removed) since it
    // was opened, as maintenance does when it puts a rebuilt file in place.
    bool fileHasMoved() const;
    sqlite3* handle() const { return m_db.get(); }

private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };
    std::unique_ptr<sqlite3, Closer> m_db;
};

// Locks the file open on `db` for as long as the connection stays open: against every other
// connection when `writable`, else against writers. Waits up to the busy timeout.
Status holdExclusively(SqliteDatabase& db, bool writable);

}  // namespace kv
