#pragma once
// The comment of a whole ZIP archive, kept in the archive's last record (after the central
// directory): read, and written by rewriting that record. Nothing before it moves, so the
// entries and their offsets stay as they are.

#include "common/Result.h"

#include <QByteArray>
#include <QString>

namespace kv {

// The archive's comment; empty when it has none. Fails when the bytes are not a ZIP archive.
Result<QString> zipArchiveComment(const QByteArray& archive);
// The archive with its comment replaced (UTF-8, at most 65,535 bytes).
Result<QByteArray> withZipArchiveComment(const QByteArray& archive, const QString& comment);

}  // namespace kv
