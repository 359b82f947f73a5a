/*
 * Turns a stored note blob into plain text by loading it as a note document and letting a
 * QTextDocument render its body HTML; installSearchIndexing registers that function as the store's
 * extractor for the index.
 */
#include "search/NoteSearchText.h"

#include "editor/note/NoteDocument.h"
#include "store/SearchIndexTables.h"

#include <QTextDocument>

namespace kv::search {

QString noteSearchText(const QByteArray& blob) {
    if (blob.isEmpty())
        return {};
    auto note = editor::LoadNoteDocument(blob);
    if (!note)
        return {};
    QTextDocument document;
    document.setHtml(note->bodyHtml);
    return document.toPlainText();
}

void installSearchIndexing() {
    searchindex::setNoteTextExtractor(&noteSearchText);
}

}  // namespace kv::search
