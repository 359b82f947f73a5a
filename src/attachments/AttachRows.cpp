/*
 * Gives the store's generic repair and counting code the attachment table layout. In this layout,
 * content pieces are rows of type AttachPiece whose ParentFolder names the owning file row.
 * registerAttachmentRows installs a single static instance through setAttachmentRows.
 */
#include "attachments/AttachRows.h"

#include "attachments/AttachTypes.h"
#include "store/AttachmentRows.h"
#include "store/SqliteDatabase.h"

namespace kv {
namespace {

// Content pieces (AttachPiece) belong to the file row named by their ParentFolder.
class PieceLayoutRows final : public AttachmentRows {
public:
    Result<qint64> countEntries(SqliteDatabase& db) const override {
        // Pieces are not counted as entries.
        return db.queryInt("SELECT count(*) FROM ATTACH WHERE TYP IS NOT ?1", 0, int(AttachPiece));
    }

    Result<std::optional<AttachmentEntry>> nextEntry(SqliteDatabase& db, qint64 afterId) const override {
        // Keyset paging: each call returns the first non-piece row after afterId. A caller starts
        // at 0 and feeds back each returned ID; an empty optional ends the walk.
        auto next = db.prepare(
            "SELECT ID, ParentID, ParentFolder FROM ATTACH WHERE ID > ?1 AND TYP IS NOT ?2 ORDER BY ID LIMIT 1");
        if (!next)
            return next.error();
        next->bind(1, afterId).bind(2, int(AttachPiece));
        auto row = next->step();
        if (!row)
            return row.error();
        if (!*row)
            return std::optional<AttachmentEntry>();
        return std::optional<AttachmentEntry>(
            AttachmentEntry{next->int64(0), next->int64(1), next->isNull(2) ? 0 : next->int64(2)});
    }

    Status dropOrphanContent(SqliteDatabase& db) const override {
        // Deletes pieces whose ParentFolder no longer names a file row.
        return db.run(
            "DELETE FROM ATTACH WHERE TYP = ?1 AND ParentFolder NOT IN (SELECT ID FROM ATTACH WHERE TYP = ?2)",
            int(AttachPiece), int(AttachFileKind));
    }

    Status moveContentWithFiles(SqliteDatabase& db) const override {
        // Copies each owning file's ParentID onto its pieces, so the pieces follow a file that
        // moved to another note.
        return db.run(
            "UPDATE ATTACH SET ParentID = (SELECT owner.ParentID FROM ATTACH AS owner"
            " WHERE owner.ID = ATTACH.ParentFolder) WHERE TYP = ?1",
            int(AttachPiece));
    }
};

}  // namespace

void registerAttachmentRows() {
    // A function-local static lives until the program exits, so the registered pointer stays
    // valid.
    static const PieceLayoutRows rows;
    setAttachmentRows(&rows);
}

}  // namespace kv
