#pragma once
// Insert File: the content of a file at the cursor of a note, as one undo step.
//
// What a file is follows its first bytes, then its extension:
//   "KVNT" at the start    a stored note (its body is inserted)
//   "{\rtf" or ".rtf"      RTF; its pictures are stored with the note when a saver is given
//   .htm .html             HTML; pictures with relative names are taken from the file's folder
//   .md .markdown          Markdown
//   anything else          plain text
// Text is decoded by its byte-order mark (UTF-8, UTF-16, UTF-32), for HTML by a declared charset,
// else as UTF-8, else, when that is not valid UTF-8, by the local 8-bit code page (Windows-1252
// where the local one is UTF-8 itself, as on Linux). Plain text with NUL bytes and no
// byte-order mark is refused as not text. Files over kMaxInsertFileBytes are refused before
// reading.
// Nothing is fetched from the network while inserting.

#include "common/Result.h"
#include "editor/note/NoteRtf.h"

#include <QByteArray>
#include <QString>
#include <QTextCursor>

namespace kv::editor {

inline constexpr qint64 kMaxInsertFileBytes = 64 * 1024 * 1024;

enum class InsertFileKind { PlainText, Html, Markdown, Note, Rtf };

InsertFileKind insertFileKindOf(const QString& path, const QByteArray& head);

// Bytes of a text file as text (see above); `html` also honours an HTML charset declaration.
// Never fails: every byte sequence gives some text.
QString decodeTextFile(const QByteArray& bytes, bool html = false);

// Reads `path` and inserts it at the cursor (replacing a selection). On an error nothing is
// inserted and the error carries a message for the user.
Status InsertFile(QTextCursor& cursor, const QString& path, const PictureSaver& save = {});
// The same for content already read; `path` gives the kind and the folder of relative pictures.
Status InsertFileContent(QTextCursor& cursor, const QByteArray& content, const QString& path,
                         const PictureSaver& save = {});

}  // namespace kv::editor
