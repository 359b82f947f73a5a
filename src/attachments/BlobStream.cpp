/*
 * Wraps SQLite's incremental blob handle. open creates the handle and the unique_ptr's Closer
 * closes it when the stream dies, while read and write turn any code other than SQLITE_OK into an
 * error built by sqliteError.
 */
#include "attachments/BlobStream.h"

#include "store/SqliteStatement.h"

#include <sqlite3.h>

namespace kv {

void BlobStream::Closer::operator()(sqlite3_blob* blob) const {
    sqlite3_blob_close(blob);
}

Result<BlobStream> BlobStream::open(sqlite3* db, const char* table, const char* column, qint64 rowId, Mode mode) {
    sqlite3_blob* raw = nullptr;
    // The flag is 1 for Write, which asks for a writable handle; 0 opens it read-only.
    const int rc = sqlite3_blob_open(db, "main", table, column, rowId, mode == Mode::Write ? 1 : 0, &raw);
    BlobStream stream;
    stream.m_db = db;
    stream.m_blob.reset(raw);  // closed also when the open failed half-way
    if (rc != SQLITE_OK)
        return sqliteError(db, rc, QStringLiteral("opening attachment content"));
    return stream;
}

qint64 BlobStream::size() const {
    return sqlite3_blob_bytes(m_blob.get());
}

Status BlobStream::read(char* buffer, int count, qint64 offset) {
    const int rc = sqlite3_blob_read(m_blob.get(), buffer, count, int(offset));
    if (rc != SQLITE_OK)
        return sqliteError(m_db, rc, QStringLiteral("reading attachment content"));
    return {};
}

Status BlobStream::write(const char* data, int count, qint64 offset) {
    // sqlite3_blob_write cannot grow the value: offset plus count must lie within size(), so the
    // row needs its full length before any write.
    const int rc = sqlite3_blob_write(m_blob.get(), data, count, int(offset));
    if (rc != SQLITE_OK)
        return sqliteError(m_db, rc, QStringLiteral("writing attachment content"));
    return {};
}

}  // namespace kv
