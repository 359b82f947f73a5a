#pragma once
// The content of one file row, moved in blocks: written from a device into the continuation
// rows (AttachPiece) of the owner, and read back in order. The layout is described
// in AttachTypes.h. The caller holds the transaction: a failed or cancelled write leaves pieces
// that only the rollback removes.

#include "attachments/AttachTypes.h"
#include "common/Result.h"

#include <QByteArray>

#include <functional>
#include <memory>

class QIODevice;

namespace kv {

class Progress;
class SqliteDatabase;

// Bytes per piece. Far below SQLite's 1,000,000,000-byte cap on one value, and small enough that
// the zero-filled value a piece starts as stays in the page cache until its bytes are written.
constexpr qint64 kDefaultPieceBytes = 1024 * 1024;
// A piece size near kDefaultPieceBytes that fills whole overflow pages of the open file, so that
// no piece ends in a nearly empty page.
qint64 PageAlignedPieceBytes(SqliteDatabase& db);
// Bytes per read or write call, and per progress step.
constexpr int kBlockBytes = 1024 * 1024;

struct ContentWriteOptions {
    qint64 pieceBytes = kDefaultPieceBytes;
    // Collects the first bytes of the content here while the total stays below kThumbnailSourceLimit;
    // cleared when the content turns out larger.
    QByteArray* collect = nullptr;
    // The owner row was inserted just now and has no content yet: nothing to remove first.
    bool newRow = false;
};

// Replaces the content of file row `owner` (of note `note`) with the bytes of `source`.
// `expectedSize` >= 0: exactly that many bytes are taken (a shorter source is an error, later
// bytes are ignored), streamed through incremental blob I/O. -1: the source is read to its end;
// fails once it passes kMaxAttachSize. Reports the byte count through `progress`
// (setPosition) and answers the total, or Cancelled when progress.isCancelled().
Result<qint64> WriteAttachContent(SqliteDatabase& db, AttachId note, AttachId owner, QIODevice& source,
                                  qint64 expectedSize, Progress& progress, const ContentWriteOptions& options = {});

// Feeds the content of file row `owner` to `sink` block by block, in order. A missing row or a
// folder gives nothing. `progress` gets positions and may cancel.
using ContentSink = std::function<Status(const char* data, int size)>;
Status ReadAttachContent(SqliteDatabase& db, AttachId owner, const ContentSink& sink, Progress& progress);

// ReadAttachContent for many rows in a row: the statements and the buffer are made once.
class ContentReader {
public:
    explicit ContentReader(SqliteDatabase& db);
    ~ContentReader();
    ContentReader(const ContentReader&) = delete;
    ContentReader& operator=(const ContentReader&) = delete;

    Status read(AttachId owner, const ContentSink& sink, Progress& progress);

private:
    struct Statements;
    SqliteDatabase& m_db;
    std::unique_ptr<Statements> m_statements;
    QByteArray m_buffer;
};

// Removes the continuation rows of file row `owner` (found through the owner's own ParentID).
Status DeleteAttachPieces(SqliteDatabase& db, AttachId owner);

}  // namespace kv

namespace kv {
// "Only files to 2GB are supported." as an error value.
Error tooLargeError();
}  // namespace kv
