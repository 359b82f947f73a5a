#pragma once
// One blob value opened for incremental reading or writing (sqlite3_blob_*), closed when the
// object dies. Lets content move between disk and the store in blocks instead of whole values.

#include "common/Result.h"

#include <memory>

struct sqlite3;
struct sqlite3_blob;

namespace kv {

class BlobStream {
public:
    enum class Mode { Read, Write };

    // Opens column `column` of row `rowId` in `table`. The table and column are fixed names of
    // the caller, never user text.
    static Result<BlobStream> open(sqlite3* db, const char* table, const char* column, qint64 rowId, Mode mode);

    qint64 size() const;
    // Reads `count` bytes at `offset` into `buffer`.
    Status read(char* buffer, int count, qint64 offset);
    Status write(const char* data, int count, qint64 offset);

private:
    struct Closer {
        void operator()(sqlite3_blob* blob) const;
    };
    sqlite3* m_db = nullptr;
    std::unique_ptr<sqlite3_blob, Closer> m_blob;
};

}  // namespace kv
