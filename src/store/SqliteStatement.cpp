/*
 * Wraps a prepared SQLite statement with chainable binds, stepping helpers and column readers, and
 * turns SQLite result codes into Error values. A failed bind is only recorded; the next step
 * reports it, so a chain of binds needs no checks between calls. reset rewinds the statement and
 * clears its bindings and any recorded bind failure, so it can run again.
 */
#include "store/SqliteStatement.h"

#include "store/CryptoVfs.h"
#include "store/StoreLog.h"

#include <sqlite3.h>

#include <cerrno>

namespace kv {

void SqliteStatement::Finalizer::operator()(sqlite3_stmt* stmt) const {
    sqlite3_finalize(stmt);
}

SqliteStatement::SqliteStatement(sqlite3* db, sqlite3_stmt* stmt) : m_db(db), m_stmt(stmt) {}

SqliteStatement& SqliteStatement::bind(int index, qint64 value) {
    if (int rc = sqlite3_bind_int64(m_stmt.get(), index, value); rc != SQLITE_OK)
        m_bindError = rc;
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, double value) {
    if (int rc = sqlite3_bind_double(m_stmt.get(), index, value); rc != SQLITE_OK)
        m_bindError = rc;
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    if (int rc = sqlite3_bind_text64(m_stmt.get(), index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        rc != SQLITE_OK)
        m_bindError = rc;
    return *this;
}

SqliteStatement& SqliteStatement::bindBlob(int index, const QByteArray& bytes) {
    // An empty QByteArray would bind NULL through a null pointer; bind a zero-length blob.
    static const char empty = 0;
    const char* data = bytes.isEmpty() ? &empty : bytes.constData();
    if (int rc = sqlite3_bind_blob64(m_stmt.get(), index, data, sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
        rc != SQLITE_OK)
        m_bindError = rc;
    return *this;
}

SqliteStatement& SqliteStatement::bindZeroBlob(int index, qint64 size) {
    if (int rc = sqlite3_bind_zeroblob64(m_stmt.get(), index, sqlite3_uint64(size)); rc != SQLITE_OK)
        m_bindError = rc;
    return *this;
}

SqliteStatement& SqliteStatement::bindNull(int index) {
    if (int rc = sqlite3_bind_null(m_stmt.get(), index); rc != SQLITE_OK)
        m_bindError = rc;
    return *this;
}

Result<bool> SqliteStatement::step() {
    if (!m_stmt)
        return makeError(Failed, QStringLiteral("No statement to run."));
    // A recorded bind failure stops the statement from running with a value missing.
    if (m_bindError != SQLITE_OK)
        return sqliteError(m_db, m_bindError, QStringLiteral("binding a value"));
    const int rc = sqlite3_step(m_stmt.get());
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    Error error = sqliteError(m_db, rc);
    // Rewound after a failure, so the statement can be bound and stepped again.
    sqlite3_reset(m_stmt.get());
    return error;
}

// Steps until SQLITE_DONE, so rows a statement returns are skipped rather than treated as an
// error.
Status SqliteStatement::run() {
    for (;;) {
        Result<bool> row = step();
        if (!row)
            return row.error();
        if (!*row)
            return {};
    }
}

// Collects column 0 of every remaining row; the first failing step discards the values read so
// far.
Result<QList<qint64>> SqliteStatement::int64Column() {
    QList<qint64> values;
    for (;;) {
        Result<bool> row = step();
        if (!row)
            return row.error();
        if (!*row)
            return values;
        values.append(int64(0));
    }
}

Result<QStringList> SqliteStatement::textColumn() {
    QStringList values;
    for (;;) {
        Result<bool> row = step();
        if (!row)
            return row.error();
        if (!*row)
            return values;
        values.append(text(0));
    }
}

void SqliteStatement::reset() {
    sqlite3_reset(m_stmt.get());
    sqlite3_clear_bindings(m_stmt.get());
    m_bindError = SQLITE_OK;
}

qint64 SqliteStatement::int64(int column) const {
    return sqlite3_column_int64(m_stmt.get(), column);
}

double SqliteStatement::real(int column) const {
    return sqlite3_column_double(m_stmt.get(), column);
}

QString SqliteStatement::text(int column) const {
    // The text pointer is fetched before the byte count, so the count is that of the UTF-8 text; a
    // NULL column becomes a null QString.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt.get(), column));
    const int size = sqlite3_column_bytes(m_stmt.get(), column);
    return data ? QString::fromUtf8(data, size) : QString();
}

QByteArray SqliteStatement::blob(int column) const {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt.get(), column));
    const int size = sqlite3_column_bytes(m_stmt.get(), column);
    // A NULL column and a zero-length blob both yield an empty QByteArray.
    return data ? QByteArray(data, size) : QByteArray();
}

qint64 SqliteStatement::byteSize(int column) const {
    return sqlite3_column_bytes(m_stmt.get(), column);
}

bool SqliteStatement::isNull(int column) const {
    return sqlite3_column_type(m_stmt.get(), column) == SQLITE_NULL;
}

Error sqliteError(sqlite3* db, int resultCode, const QString& context) {
    // The low byte of an extended code is its primary code; SQLITE_IOERR_DATA, for example, has
    // primary SQLITE_IOERR, so it reaches the default case and is handled after the switch.
    const int primary = resultCode & 0xff;
    // The connection's own message belongs to this code only when its last recorded code matches;
    // otherwise the generic text for the code is used.
    const bool fromThisCall = db && (sqlite3_extended_errcode(db) == resultCode || sqlite3_errcode(db) == resultCode);
    int code = Failed;
    // The engine's own words where they name the cause; plain words where they would mislead.
    QString message =
        fromThisCall ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(resultCode));
    switch (primary) {
        case SQLITE_LOCKED:
        case SQLITE_BUSY:
            // The file opened; someone else holds it.
            code = Busy;
            message = QStringLiteral("the file is busy: another program is using it");
            break;
        case SQLITE_CANTOPEN:
            code = CannotOpen;
            if (fromThisCall && (sqlite3_system_errno(db) == EACCES || sqlite3_system_errno(db) == EPERM))
                message = QStringLiteral("permission denied");
            break;
        case SQLITE_NOTADB:
            code = NotAKnowledgeBase;
            break;
        case SQLITE_CORRUPT:
            code = Damaged;
            break;
        case SQLITE_READONLY:
            code = ReadOnlyFile;
            break;
        case SQLITE_FULL:
            code = DiskFull;
            message = QStringLiteral("the disk is full");
            break;
        default:
            break;
    }
    // Checked on the full extended code after the switch, so it replaces the generic I/O failure.
    if (resultCode == SQLITE_IOERR_DATA) {  // a page whose authentication tag failed
        code = Damaged;
        const qint64 page = crypto::lastDamagedPage();
        message = page > 0 ? QStringLiteral("the file is damaged at page %1").arg(page)
                           : QStringLiteral("the file is damaged");
    }
    if (!context.isEmpty())
        message = context + QStringLiteral(": ") + message;
    Error error{code, message};
    error.sqliteCode = resultCode;
    if (db) {
        // An in-memory or temporary database has an empty file name, and no path is added then.
        if (const char* file = sqlite3_db_filename(db, "main"); file && *file)
            error.path = QString::fromUtf8(file);
    }
    qCInfo(storeLog).noquote() << "SQLite error" << resultCode << "on" << error.path << "->" << message;
    return error;
}

}  // namespace kv
