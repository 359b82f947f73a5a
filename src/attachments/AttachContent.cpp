/*
 * Streams a file's content into and out of the ATTACH table in blocks of kBlockBytes.
 * WriteAttachContent clears old pieces, then picks one of three writers by the expected size. Each
 * writer inserts piece rows whose ParentID is the note, ParentFolder is the owner, TYP is
 * AttachPiece and Attribute is the piece number. ContentReader lists the owner's non-empty FILE
 * first, then those pieces ordered by Attribute, and feeds each to the sink. PageAlignedPieceBytes
 * supplies a piece size that fits the database's page layout.
 */
#include "attachments/AttachContent.h"

#include "attachments/BlobStream.h"
#include "store/Progress.h"
#include "store/SqliteDatabase.h"
#include "store/SqliteStatement.h"

#include <QIODevice>

#include <sqlite3.h>
#include <QList>

#include <algorithm>

namespace kv {
namespace {

Error cancelled() {
    return makeError(Cancelled, QStringLiteral("Cancelled."));
}

// Stores piece `number` (from 1) of the owner: a zero-filled value of `length` bytes to be
// filled through blob I/O, or `bytes` when given. Answers the row that holds it.
Result<qint64> allocatePiece(SqliteDatabase& db, AttachId note, AttachId owner, int number, qint64 length,
                             const QByteArray* bytes) {
    // The FSize column holds the piece length, and the Attribute column holds the piece number
    // that the reader sorts by.
    auto stmt = db.prepare(
        "INSERT INTO ATTACH (ParentID, ParentFolder, TYP, FSize, Attribute, FILE) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    if (!stmt)
        return stmt.error();
    stmt->bind(1, note).bind(2, owner).bind(3, int(AttachPiece)).bind(4, length).bind(5, number);
    // Incremental blob I/O cannot change a value's size, so a piece to be streamed is first
    // inserted as a zero-filled value of its final length.
    bytes ? stmt->bindBlob(6, *bytes) : stmt->bindZeroBlob(6, length);
    KV_TRY(stmt->run());
    return db.lastInsertId();
}

// Reads up to `count` bytes; 0 only at the end of the source.
qint64 readSome(QIODevice& source, char* buffer, qint64 count) {
    // A sequential device such as a pipe can return 0 before data arrives. The loop waits up to
    // 30000 ms per try, and a timeout returns 0, which callers take as the end of the data. A
    // negative result means a read error.
    qint64 n = source.read(buffer, count);
    while (n == 0 && source.isSequential() && !source.atEnd() && source.waitForReadyRead(30000))
        n = source.read(buffer, count);
    return n;
}

Error readError(QIODevice& source) {
    // Uses a fixed message when the device gives none.
    return makeError(
        Failed, source.errorString().isEmpty() ? QStringLiteral("The data could not be read.") : source.errorString());
}

// totalAfter already includes this block. Once it reaches kThumbnailSourceLimit, the buffer is
// cleared and stays empty, because the total only grows. Content exactly at the limit therefore
// collects nothing.
void collectBlock(QByteArray* collect, const char* data, qint64 size, qint64 totalAfter) {
    if (!collect)
        return;
    if (totalAfter >= kThumbnailSourceLimit)
        collect->clear();
    else
        collect->append(data, size);
}

Result<qint64> writeKnownSize(SqliteDatabase& db, AttachId note, AttachId owner, QIODevice& source, qint64 size,
                              Progress& progress, const ContentWriteOptions& options) {
    QByteArray buffer(kBlockBytes, Qt::Uninitialized);
    qint64 total = 0;
    int number = 1;
    while (total < size) {
        // Example: 2.5 MiB with 1 MiB pieces gives pieces 1, 2 and 3 of 1 MiB, 1 MiB and 0.5 MiB.
        const qint64 length = std::min(size - total, options.pieceBytes);
        auto row = allocatePiece(db, note, owner, number++, length, nullptr);
        if (!row)
            return row.error();
        auto blob = BlobStream::open(db.handle(), "ATTACH", "FILE", *row, BlobStream::Mode::Write);
        if (!blob)
            return blob.error();
        for (qint64 offset = 0; offset < length;) {
            const qint64 n = readSome(source, buffer.data(), std::min<qint64>(kBlockBytes, length - offset));
            if (n < 0)
                return readError(source);
            // The source ended before `size` bytes; bytes beyond `size` are never read.
            if (n == 0)
                return makeError(FileShrank, QStringLiteral("The file became shorter while it was read."));
            KV_TRY(blob->write(buffer.constData(), int(n), offset));
            offset += n;
            total += n;
            collectBlock(options.collect, buffer.constData(), n, total);
            progress.setPosition(total);
            // Cancel is checked after every block, so a cancelled write leaves its earlier pieces
            // for the caller's rollback.
            if (progress.isCancelled())
                return cancelled();
        }
    }
    return total;
}

// Content that fits one read and one piece: read whole and stored with its row, without a
// zero-filled value to open and fill.
Result<qint64> writeOnePiece(SqliteDatabase& db, AttachId note, AttachId owner, QIODevice& source, qint64 size,
                             Progress& progress, const ContentWriteOptions& options) {
    // Chosen only when `size` is at most one piece and one block, so the whole content is read
    // into memory at once.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 at = 0; at < size;) {
        const qint64 n = readSome(source, bytes.data() + at, size - at);
        if (n < 0)
            return readError(source);
        if (n == 0)
            return makeError(FileShrank, QStringLiteral("The file became shorter while it was read."));
        at += n;
    }
    // Empty content stores no piece row, and the reader then feeds nothing.
    if (size > 0) {
        auto row = allocatePiece(db, note, owner, 1, size, &bytes);
        if (!row)
            return row.error();
    }
    collectBlock(options.collect, bytes.constData(), size, size);
    progress.setPosition(size);
    if (progress.isCancelled())
        return cancelled();
    return size;
}

Result<qint64> writeToEnd(SqliteDatabase& db, AttachId note, AttachId owner, QIODevice& source, Progress& progress,
                          const ContentWriteOptions& options) {
    // The length is unknown until the end, so each piece is gathered before it is stored.
    QByteArray piece;
    QByteArray buffer(kBlockBytes, Qt::Uninitialized);
    qint64 total = 0;
    int number = 1;
    for (;;) {
        // A read never crosses a piece boundary, so the piece never exceeds pieceBytes. Example:
        // with 1.5 MiB pieces, reads of 1 MiB and then 0.5 MiB fill the first piece.
        const qint64 room = std::min<qint64>(kBlockBytes, options.pieceBytes - piece.size());
        const qint64 n = readSome(source, buffer.data(), room);
        if (n < 0)
            return readError(source);
        if (n > 0) {
            total += n;
            // The limit is checked as the total grows, before the bytes are kept.
            if (total > kMaxAttachSize)
                return tooLargeError();
            piece.append(buffer.constData(), n);
            collectBlock(options.collect, buffer.constData(), n, total);
            progress.setPosition(total);
            if (progress.isCancelled())
                return cancelled();
        }
        const bool end = n == 0;
        // Stores a full piece, or the partial last piece at the end. An empty source stores no row
        // and answers 0.
        if (piece.size() >= options.pieceBytes || (end && !piece.isEmpty())) {
            auto row = allocatePiece(db, note, owner, number++, piece.size(), &piece);
            if (!row)
                return row.error();
            piece.clear();
        }
        if (end)
            return total;
    }
}

}  // namespace

qint64 PageAlignedPieceBytes(SqliteDatabase& db) {
    auto pageSize = db.queryInt("PRAGMA page_size", 0);
    int reserve = -1;  // asks for the current value
    // If the page size or the reserve cannot be read, or the page size is below 512, the plain
    // default is used.
    if (!pageSize || *pageSize < 512 ||
        sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_RESERVE_BYTES, &reserve) != SQLITE_OK || reserve < 0)
        return kDefaultPieceBytes;
    // A value larger than a page keeps minLocal bytes in its row's leaf page and the rest in
    // overflow pages of (usable - 4) bytes each; the row's other fields take under 64 bytes.
    const qint64 usable = *pageSize - reserve;
    const qint64 perOverflowPage = usable - 4;
    // Example: 4096-byte pages with no reserve give usable 4096, 4092 bytes per overflow page,
    // minLocal (4084*32/255) - 23 = 489, and 256 pages. The result is 256*4092 + 489 - 64 =
    // 1047977 bytes.
    const qint64 minLocal = (usable - 12) * 32 / 255 - 23;
    // The floor of 1 matters for large pages. Example: 65536-byte pages give 1048576/65532 = 16
    // pages, and a page size above kDefaultPieceBytes would otherwise give 0.
    const qint64 pages = std::max<qint64>(1, kDefaultPieceBytes / perOverflowPage);
    return pages * perOverflowPage + minLocal - 64;
}

Error tooLargeError() {
    return makeError(TooLarge, QStringLiteral("Only files to 2GB are supported."));
}

Result<qint64> WriteAttachContent(SqliteDatabase& db, AttachId note, AttachId owner, QIODevice& source,
                                  qint64 expectedSize, Progress& progress, const ContentWriteOptions& options) {
    // An expected size above the limit is rejected before anything is written; an unknown size is
    // checked while reading.
    if (expectedSize > kMaxAttachSize)
        return tooLargeError();
    if (options.pieceBytes <= 0)
        return makeError(InvalidArgument, QStringLiteral("The piece size must be positive."));
    // All content lives in pieces; the owner row keeps only its fields, so that listing,
    // renaming or commenting never touches content.
    if (!options.newRow) {
        // For an existing row, the old pieces are deleted and its own FILE is set to NULL before
        // new pieces are written.
        KV_TRY(DeleteAttachPieces(db, owner));
        KV_TRY(db.run("UPDATE ATTACH SET FILE = NULL WHERE ID = ?1", owner));
    }
    // Clearing first keeps bytes left from an earlier use from mixing into this content.
    if (options.collect)
        options.collect->clear();
    // With the defaults, 500000 bytes (or 0) goes to writeOnePiece, 5000000 bytes to
    // writeKnownSize, and -1 to writeToEnd.
    if (expectedSize >= 0 && expectedSize <= std::min<qint64>(options.pieceBytes, kBlockBytes))
        return writeOnePiece(db, note, owner, source, expectedSize, progress, options);
    if (expectedSize >= 0)
        return writeKnownSize(db, note, owner, source, expectedSize, progress, options);
    return writeToEnd(db, note, owner, source, progress, options);
}

Status ReadAttachContent(SqliteDatabase& db, AttachId owner, const ContentSink& sink, Progress& progress) {
    // A one-off reader prepares its statements again on every call.
    return ContentReader(db).read(owner, sink, progress);
}

struct ContentReader::Statements {
    SqliteStatement head;
    SqliteStatement pieces;
};

ContentReader::ContentReader(SqliteDatabase& db) : m_db(db) {}

ContentReader::~ContentReader() = default;

Status ContentReader::read(AttachId owner, const ContentSink& sink, Progress& progress) {
    // The statements and the block buffer are made on the first read and reused by later reads
    // through the same reader.
    if (!m_statements) {
        // typeof() does not load the value, so finding the pieces costs no content reads.
        // Content written elsewhere may sit in the owner's FILE; it comes first.
        auto head = m_db.prepare(
            "SELECT ParentID, typeof(FILE) = 'blob' AND length(FILE) > 0 FROM ATTACH WHERE ID = ?1 AND TYP = ?2");
        if (!head)
            return head.error();
        auto pieces = m_db.prepare(
            "SELECT ID FROM ATTACH WHERE ParentID = ?1 AND ParentFolder = ?2 AND TYP = ?3 AND typeof(FILE) = 'blob' "
            "ORDER BY Attribute");
        if (!pieces)
            return pieces.error();
        m_statements.reset(new Statements{std::move(*head), std::move(*pieces)});
        m_buffer.resize(kBlockBytes);
    }
    QList<qint64> rows;
    {
        SqliteStatement& head = m_statements->head;
        // A reused statement must be reset before it is bound again.
        head.reset();
        head.bind(1, owner).bind(2, int(AttachFileKind));
        auto found = head.step();
        if (!found)
            return found.error();
        // A missing owner, or a row that is not of kind AttachFileKind, such as a folder, is a
        // success that feeds the sink nothing.
        if (!*found)
            return {};
        // Pieces are found through the owner's own note together with the owner id.
        const qint64 note = head.int64(0);
        if (head.int64(1))
            rows << owner;
        // Both statements are reset once their rows are gathered, so neither is left mid-step
        // while the blobs are read.
        head.reset();
        SqliteStatement& pieces = m_statements->pieces;
        pieces.reset();
        pieces.bind(1, note).bind(2, owner).bind(3, int(AttachPiece));
        for (;;) {
            auto row = pieces.step();
            if (!row)
                return row.error();
            if (!*row)
                break;
            rows << pieces.int64(0);
        }
        pieces.reset();
    }

    char* buffer = m_buffer.data();
    qint64 done = 0;
    for (qint64 row : rows) {
        auto blob = BlobStream::open(m_db.handle(), "ATTACH", "FILE", row, BlobStream::Mode::Read);
        if (!blob)
            return blob.error();
        const qint64 size = blob->size();
        for (qint64 offset = 0; offset < size;) {
            // done counts bytes across all rows, so progress runs over the whole content, not per
            // piece.
            const int n = int(std::min<qint64>(kBlockBytes, size - offset));
            KV_TRY(blob->read(buffer, n, offset));
            // An error from the sink stops the read and is returned as it is.
            KV_TRY(sink(buffer, n));
            offset += n;
            done += n;
            progress.setPosition(done);
            if (progress.isCancelled())
                return cancelled();
        }
    }
    return {};
}

Status DeleteAttachPieces(SqliteDatabase& db, AttachId owner) {
    // The note comes from the owner's own row. If the owner is missing, the subquery gives NULL,
    // and the comparison with NULL matches no rows.
    return db.run(
        "DELETE FROM ATTACH WHERE ParentID = (SELECT ParentID FROM ATTACH WHERE ID = ?1) "
        "AND ParentFolder = ?1 AND TYP = ?2",
        owner, int(AttachPiece));
}

}  // namespace kv
