#pragma once
// Repair of a knowledge base: SQLite's integrity check tells what is wrong, everything
// still readable is salvaged into a new file beside the old one, and the new file takes the old
// one's place once it passes the integrity check itself. The log says what was found and lost.

#include "common/Result.h"

#include <QString>

#include <functional>

namespace kv {

class Progress;
class SqliteDatabase;
namespace crypto {
struct KeyMaterial;
struct EncryptionHeader;
}  // namespace crypto

// `keys`: those of the encrypted file, or null for a plain one. `log` receives the report,
// lines separated by CR LF. Cancelled leaves the old file as it was.
Status RepairFile(const QString& path, const crypto::KeyMaterial* keys, Progress& progress, QString& log);
// The same through `db`, the connection that holds `path` locked (lenient about damaged pages
// when encrypted); it keeps holding it until the repaired file has taken its place, and the caller
// then closes it. `header` is the file's encryption header, `damagedPages` counts its damaged pages.
Status RepairHeldFile(SqliteDatabase& db, const QString& path, const crypto::KeyMaterial* keys,
                      const crypto::EncryptionHeader* header, const std::function<int()>& damagedPages,
                      Progress& progress, QString& log);

// Writes `log` as UTF-16LE (no byte-order mark) to a new file in the temporary folder named
// with six upper-case hexadecimal digits and ".txt"; returns its path.
Result<QString> WriteRepairLog(const QString& log);

}  // namespace kv
