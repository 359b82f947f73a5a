#pragma once
// A unit of work on the knowledge base: everything in it lands together or not at all.
// Built on savepoints so that operations may nest; the outermost one commits to disk.
// Rolls back unless commit() succeeded.

#include "common/Result.h"

namespace kv {

class SqliteDatabase;

class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDatabase& db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    // The error of starting the transaction, if any; check before doing the work.
    const Status& started() const { return m_started; }
    Status commit();

private:
    SqliteDatabase& m_db;
    Status m_started;
    bool m_active = false;
};

}  // namespace kv
