#pragma once
// What repair and row counting ask about the ATTACH table. How a file's content is laid out in
// rows is the attachment store's own business: it answers these questions through an object it
// registers at start-up (registerAttachmentRows), so the store below it never needs that layout.

#include "common/Result.h"

#include <optional>

namespace kv {

class SqliteDatabase;

// An attached file or folder: its ID, its note, its folder (0 at the note's top level).
struct AttachmentEntry {
    qint64 id = 0;
    qint64 noteId = 0;
    qint64 folderId = 0;
};

class AttachmentRows {
public:
    virtual ~AttachmentRows() = default;
    // Attached files and folders (not the rows that hold their content).
    virtual Result<qint64> countEntries(SqliteDatabase& db) const = 0;
    // The file or folder with the smallest ID above `afterId`; nullopt after the last one.
    virtual Result<std::optional<AttachmentEntry>> nextEntry(SqliteDatabase& db, qint64 afterId) const = 0;
    // Drops content rows whose file is gone.
    virtual Status dropOrphanContent(SqliteDatabase& db) const = 0;
    // Puts each file's content rows under the note the file belongs to now.
    virtual Status moveContentWithFiles(SqliteDatabase& db) const = 0;
};

// Registers the object that answers (it must outlive every use); null unregisters.
void setAttachmentRows(const AttachmentRows* rows);
// The registered object; Unsupported while none is.
Result<const AttachmentRows*> attachmentRows();

}  // namespace kv
