#pragma once
// Copying a knowledge base into a new file, the way compact, password change and repair build
// the file that replaces the old one: every table, row, index and identity counter, under the
// target's own encryption (or none), then SQLite's integrity check and a sync to disk. The copy
// is made through the connection that holds the old file, so that no other writer gets in
// between the copy and the replacement. The old file is only read; a failure or cancel removes
// the new file and leaves the old one as it was.

#include "common/Result.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kv {

class Progress;
class SqliteDatabase;
namespace crypto {
struct KeyMaterial;
struct EncryptionHeader;
}  // namespace crypto

struct CopyEnd {
    QString path;                                      // of the new file
    const crypto::KeyMaterial* keys = nullptr;         // null: a plain SQLite file
    const crypto::EncryptionHeader* header = nullptr;  // the target's header, with its keys
};

struct CopyOptions {
    // Repair: read what can be read, skip rows and pages that cannot, and say so in `log`.
    bool salvage = false;
    QStringList* log = nullptr;
    // Pages of the source that failed their authentication so far (encrypted files).
    std::function<int()> damagedPages;
};

// Builds `target` (an old file there is removed first) from the database open on `source`, which
// keeps its lock. Cancelled when `progress` says so; Damaged when the source cannot be read
// without salvage.
Status CopyKnowledgeBase(SqliteDatabase& source, const CopyEnd& target, Progress& progress,
                         const CopyOptions& options = {});
// The same, then puts the copy in the place of `path`, the file open on `source`, while `source`
// still holds it. The caller closes `source` afterwards and opens `path` anew.
Status RebuildKnowledgeBase(SqliteDatabase& source, const QString& path, const CopyEnd& target, Progress& progress,
                            const CopyOptions& options = {});

// The new file beside `path` that maintenance builds.
QString maintenanceCopyPath(const QString& path);
// Puts `copy` in the place of `path` in one atomic rename and syncs the folder, so that a crash
// leaves either the old or the new file under that name.
Status ReplaceWithCopy(const QString& copy, const QString& path);
// Removes the copy and its journal, if any.
void RemoveCopy(const QString& copy);

}  // namespace kv
