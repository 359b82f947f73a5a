#pragma once
// The clipboard manager's history file (*.ClbMan): an SQLite file with one table "ClipMan"
// (ID integer primary key autoincrement, VALUE the text packed as the knowledge base packs its
// large values), one row per entry in display order. The file is held exclusively while it is
// read or written, and every change lands in one transaction: a failure leaves it as it was.
//
// A table that lacks ID or VALUE is rebuilt to that layout. A file that is no SQLite database,
// or one that holds tables of another program, is refused and left alone.

#include "common/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kv::clipman {

inline constexpr char kClipManExtension[] = "ClbMan";

// Writes the texts as the file's rows, replacing what the table held; creates the file (and
// the table) when missing.
Status ExportClipHistoryFile(const QString& path, const QStringList& texts);
// The texts of the file's rows in stored order. The file must exist; a file without the table
// gets it (and gives no texts).
Result<QStringList> ImportClipHistoryFile(const QString& path);

// One VALUE: a small header (magic, codec version, payload size) and the compressed UTF-8 text.
QByteArray packClipValue(const QString& text);
// A stored VALUE back to its text; plain text values (as another writer may leave) are taken
// as they stand.
Result<QString> unpackClipValue(const QByteArray& value, bool isText);

}  // namespace kv::clipman
