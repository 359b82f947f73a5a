#pragma once
// One note saved as a file of its own, in the format its extension names: our note format
// (.rvf, the stored note as it is), RTF, plain text, HTML (pictures and linked attachments written
// to "<name>.files" beside it), an MHT web archive with every picture inside, or PDF.

#include "common/Result.h"
#include "editor/note/NoteDocument.h"

#include <QString>

#include <optional>

namespace kv {
class KnowledgeBase;
}

namespace kv::exchange {

enum class NoteFileFormat { Rvf, Rtf, Text, Html, Mht, Pdf };

// By extension, case-insensitive (".htm" counts as HTML); nullopt for any other.
std::optional<NoteFileFormat> noteFileFormatForPath(const QString& path);

struct NoteExportSource {
    editor::NoteDocument note;
    KnowledgeBase* knowledgeBase = nullptr;  // where attachments and pictures are read
    qint64 noteId = 0;
    QString title;  // the note's name: page title, MHT subject, PDF title
};

Status writeNoteFile(const NoteExportSource& source, const QString& path, NoteFileFormat format);

// The MHT archive of the note in memory.
Result<QByteArray> noteMht(const NoteExportSource& source);

}  // namespace kv::exchange
