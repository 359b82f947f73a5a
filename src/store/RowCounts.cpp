/*
 * Counts a knowledge base's rows with one aggregate query over NODE, then takes the attachment
 * count from the attachment rows.
 */
#include "store/RowCounts.h"

#include "store/AttachmentRows.h"
#include "store/KnowledgeBase.h"

namespace kv {

Result<RowCounts> CountRows(KnowledgeBase& kb) {
    SqliteDatabase& db = kb.database({});
    // TYP 1 rows count as documents and TYP 0 rows as folders. coalesce turns the NULL sums of an
    // empty table into 0.
    auto stmt = db.prepare("SELECT count(*), coalesce(sum(TYP = 1), 0), coalesce(sum(TYP = 0), 0) FROM NODE");
    if (!stmt)
        return stmt.error();
    auto row = stmt->step();
    if (!row)
        return row.error();
    RowCounts counts;
    counts.nodes = stmt->int64(0);
    counts.documents = stmt->int64(1);
    counts.folders = stmt->int64(2);
    auto rows = attachmentRows();
    if (!rows)
        return rows.error();
    auto attachments = (*rows)->countEntries(db);
    if (!attachments)
        return attachments.error();
    counts.attachments = *attachments;
    return counts;
}

}  // namespace kv
