// The folder of a note's attachments that was shown last, kept in the note's own row.

#include "attachments/AttachStore.h"

#include "store/KnowledgeBase.h"

namespace kv {

Result<AttachId> AttachStore::ReadCurrentFolder(AttachId note) {
    // Older files may hold an empty text or NULL: both mean the top level.
    return db().queryInt("SELECT CAST(COALESCE(CurrentFolder, 0) AS INTEGER) FROM NODE WHERE ID = ?1", 0, note);
}

Status AttachStore::WriteCurrentFolder(AttachId note, AttachId folder) {
    if (!m_kb.isOpen() || m_kb.isReadOnly())
        return {};
    return db().run("UPDATE NODE SET CurrentFolder = ?1 WHERE ID = ?2 AND CurrentFolder IS NOT ?1", folder, note);
}

}  // namespace kv
