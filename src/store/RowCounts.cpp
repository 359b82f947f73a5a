#include "store/RowCounts.h"

#include "store/KnowledgeBase.h"

// Attachment content pieces (TYP 2) belong to their file row and are not counted.

namespace kv {

Result<RowCounts> CountRows(KnowledgeBase& kb) {
    SqliteDatabase& db = kb.database();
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
    auto attachments = db.queryInt("SELECT count(*) FROM ATTACH WHERE TYP IS NOT 2", 0);
    if (!attachments)
        return attachments.error();
    counts.attachments = *attachments;
    return counts;
}

}  // namespace kv
