#pragma once
// One note printed to a PDF file as its page view shows it: the note's page format and margins,
// header, footer and page numbers, text kept as text. The editor's Export command, kvrtool
// export-note and the branch PDF export share it.

#include "common/Result.h"

#include <QString>

namespace kv {
class KnowledgeBase;
}
namespace kv::editor {
struct NoteDocument;
}

namespace kv::exchange {

struct NotePdfSource {
    const editor::NoteDocument* note = nullptr;
    KnowledgeBase* knowledgeBase = nullptr;  // where pictures named Attach:\ are read; may be null
    qint64 noteId = 0;                       // whose attachments those are
    QString title;                           // the document title of the PDF
};

Status writeNotePdf(const NotePdfSource& source, const QString& path);

}  // namespace kv::exchange
