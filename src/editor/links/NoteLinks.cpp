/*
 * Reads stored notes into a text document and lists what a document's formatting points at.
 * ReadNoteAnchors builds a throwaway document through ReadNoteInto, which converts the stored text
 * to HTML, and then takes the document's anchor names.
 */
#include "editor/links/NoteLinks.h"

#include "editor/insert/InsertCommands.h"
#include "editor/note/NoteBody.h"
#include "editor/note/NoteText.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>

namespace kv::editor {

QList<NoteLink> collectNoteLinks(const QTextDocument& doc) {
    QList<NoteLink> links;
    QString previous;  // the target of the run just before, within the paragraph
    // Walking blocks covers table cells too, since each cell's paragraphs are blocks of the same
    // document.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        // Reset for each paragraph, so a link that continues into the next paragraph is listed
        // again there.
        previous.clear();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat()) {
                const QString name = format.toImageFormat().name();
                if (!name.isEmpty())
                    links.append({name, true});
            }
            const QString href = format.isAnchor() ? format.anchorHref() : QString();
            // Consecutive fragments with the same href count once; e.g. a link with one bold word
            // in the middle spans three fragments but gives one entry. Plain fragments set
            // previous to empty, so the same target after plain text is listed again.
            if (!href.isEmpty() && href != previous)
                links.append({href, false});
            previous = href;
        }
    }
    return links;
}

Status ReadNoteInto(KnowledgeBase& kb, qint64 note, QTextDocument& doc) {
    const Result<QByteArray> blob = ReadNoteText(kb, note);
    if (!blob)
        return blob.error();
    Result<QString> html = NoteBodyText(*blob, true);
    if (!html)
        return html.error();
    doc.setHtml(*html);
    return {};
}

Result<QStringList> ReadNoteAnchors(KnowledgeBase& kb, qint64 note) {
    QTextDocument doc;
    if (Status read = ReadNoteInto(kb, note, doc); !read)
        return read.error();
    return AnchorNames(doc);
}

}  // namespace kv::editor
