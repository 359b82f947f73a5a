/*
 * Reads and writes the TXT column of a NODE row through the knowledge base's SQLite connection,
 * which NoteTextRows supplies; a missing id gives NotFound in both directions.
 */
#include "editor/note/NoteText.h"

#include "store/KnowledgeBase.h"

namespace kv {

// The note text functions' way to the connection.
struct NoteTextRows {
    static SqliteDatabase& db(KnowledgeBase& kb) { return kb.database({}); }
};

}  // namespace kv

namespace kv::editor {
namespace {

Error notFound() {
    return makeError(NotFound, QStringLiteral("ID not found."));
}

}  // namespace

Result<QByteArray> ReadNoteText(KnowledgeBase& kb, qint64 nodeId) {
    auto stmt = NoteTextRows::db(kb).prepare("SELECT TXT FROM NODE WHERE ID = ?1");
    if (!stmt)
        return stmt.error();
    stmt->bind(1, nodeId);
    auto row = stmt->step();
    if (!row)
        return row.error();
    // No row for the id gives NotFound; a row whose TXT is NULL gives an empty blob.
    if (!*row)
        return notFound();
    return stmt->isNull(0) ? QByteArray() : stmt->blob(0);
}

Status WriteNoteText(KnowledgeBase& kb, qint64 nodeId, const QByteArray& blob) {
    if (kb.isReadOnly())
        return makeError(ReadOnlyFile, QStringLiteral("The file is read-only."));
    auto stmt = NoteTextRows::db(kb).prepare("UPDATE NODE SET TXT = ?1 WHERE ID = ?2");
    if (!stmt)
        return stmt.error();
    stmt->bindBlob(1, blob).bind(2, nodeId);
    KV_TRY(stmt->run());
    // changes() counts the rows touched by this UPDATE, so zero means no node has this id.
    if (NoteTextRows::db(kb).changes() == 0)
        return notFound();
    return {};
}

}  // namespace kv::editor
