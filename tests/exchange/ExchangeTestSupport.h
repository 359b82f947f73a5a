/*
 * HTML builders produce note parts that writeNote stores in the note document format. linksOf
 * reads a part back through the same format into a QTextDocument and collects its links, so tests
 * can compare link lists before and after an export or import.
 */
#pragma once
// Knowledge bases with linked notes and attachments for the export and import tests, and
// readers of what a note links to.

#include "attachments/AttachStore.h"
#include "editor/links/NoteLinks.h"
#include "editor/note/NoteBody.h"
#include "editor/note/NoteDocument.h"
#include "editor/note/NoteText.h"
#include "store/KnowledgeBase.h"
#include "support/NewFilePrompts.h"
#include "support/StoreAccess.h"
#include "support/TempDir.h"
#include "tree/NodeStore.h"

#include <QFile>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace kv::test {

inline QString page(const QString& inner) {
    return QStringLiteral("<html><body>") + inner + QStringLiteral("</body></html>");
}
inline QString link(const QString& target, const QString& text = QStringLiteral("link")) {
    // The target is HTML-escaped but the text is inserted as given, so callers can pass markup.
    return QStringLiteral("<p><a href=\"%1\">%2</a></p>").arg(target.toHtmlEscaped(), text);
}
inline QString picture(const QString& name) {
    return QStringLiteral("<p><img src=\"%1\" /></p>").arg(name.toHtmlEscaped());
}
// The inner HTML is not escaped, so a link built with `link` sits inside the first cell, next to a
// cell holding "x".
inline QString tableCell(const QString& inner) {
    return QStringLiteral("<table border=\"1\"><tr><td>%1</td><td>x</td></tr></table>").arg(inner);
}

// The header and footer are stored only when given, and otherwise stay unset in the NoteDocument.
// An ASSERT failing here returns only from this helper, not from the calling test.
inline void writeNote(KnowledgeBase& kb, qint64 id, const QString& body, const QString& header = {},
                      const QString& footer = {}) {
    editor::NoteDocument note;
    note.bodyHtml = page(body);
    if (!header.isEmpty())
        note.headerHtml = page(header);
    if (!footer.isEmpty())
        note.footerHtml = page(footer);
    ASSERT_TRUE(editor::WriteNoteText(kb, id, editor::SaveNoteDocument(note)).ok());
}

// The link targets and picture names of one part of a note ("body", "header", "footer").
inline QStringList linksOf(KnowledgeBase& kb, qint64 id, const char* part = "body") {
    auto blob = editor::ReadNoteText(kb, id);
    EXPECT_TRUE(blob.ok());
    // A read error or an empty note yields an empty list (after recording the failure in the first
    // case), so comparisons still run.
    if (!blob || blob->isEmpty())
        return {};
    auto note = editor::LoadNoteDocument(*blob);
    EXPECT_TRUE(note.ok());
    if (!note)
        return {};
    // Any part name other than "header" or "footer" reads the body.
    const QString& html = QByteArray(part) == "header"   ? note->headerHtml
                          : QByteArray(part) == "footer" ? note->footerHtml
                                                         : note->bodyHtml;
    QTextDocument doc;
    editor::loadHtmlInto(doc, html, note->layout);
    QStringList targets;
    for (const editor::NoteLink& found : editor::collectNoteLinks(doc))
        targets << found.target;
    return targets;
}

inline QString writeFile(const TempDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.file(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Returns the full path, ready to use as an attachment source or an import file.
    return path;
}

inline qint64 rowCount(KnowledgeBase& kb, const char* table) {
    // The table name is pasted into the SQL as is; -1 stands for a failed query.
    return database(kb).queryInt(std::string("SELECT count(*) FROM ") + table, -1).valueOr(-1);
}

}  // namespace kv::test
