#pragma once
// A prepared SQLite statement, finalized when the object dies. Values are always bound
// through bind(); user text is never spliced into SQL.

#include "common/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace kv {

class SqliteStatement {
public:
    SqliteStatement() = default;
    SqliteStatement(sqlite3* db, sqlite3_stmt* stmt);

    bool isValid() const { return m_stmt != nullptr; }

    // Parameters are numbered from 1, as in SQLite.
    SqliteStatement& bind(int index, qint64 value);
    SqliteStatement& bind(int index, int value) { return bind(index, qint64(value)); }
    SqliteStatement& bind(int index, bool value) { return bind(index, qint64(value ? 1 : 0)); }
    SqliteStatement& bind(int index, double value);
    SqliteStatement& bind(int index, const QString& text);
    SqliteStatement& bindBlob(int index, const QByteArray& bytes);
    // A blob of `size` zero bytes, to be filled through incremental blob I/O.
    SqliteStatement& bindZeroBlob(int index, qint64 size);
    SqliteStatement& bindNull(int index);

    // Binds every argument in order from parameter 1.
    template <class... Args>
    SqliteStatement& bindAll(const Args&... args) {
        int index = 0;
        (bind(++index, args), ...);
        return *this;
    }

    // true: a row is ready; false: the statement is done.
    Result<bool> step();
    // Runs a statement that returns no rows to its end.
    Status run();
    // Runs the query to its end and collects its first column.
    Result<QList<qint64>> int64Column();
    Result<QStringList> textColumn();
    void reset();

    qint64 int64(int column) const;
    double real(int column) const;
    QString text(int column) const;
    QByteArray blob(int column) const;
    qint64 byteSize(int column) const;
    bool isNull(int column) const;

private:
    struct Finalizer {
        void operator()(sqlite3_stmt* stmt) const;
    };
    sqlite3* m_db = nullptr;
    std::unique_ptr<sqlite3_stmt, Finalizer> m_stmt;
    int m_bindError = 0;
};

// The error of the last call on `db`, with what was being done.
Error sqliteError(sqlite3* db, int resultCode, const QString& context = {});

}  // namespace kv
