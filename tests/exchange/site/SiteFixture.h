/*
 * Gives each export test a fresh knowledge base in its own temporary folder, plus the ids of its
 * nodes and attachments, so tests can build the hrefs and menu lines they expect from those ids.
 * The constructor inserts the nodes first, then attaches the files to the hostile note, then
 * writes the note bodies, because the bodies embed both node and attachment ids. noteWith turns
 * HTML into a NoteDocument without storing it, and writeNote stores one. path and fileBytes let
 * tests find and read what an export wrote. Problems inside the fixture are reported with EXPECT
 * rather than ASSERT, so construction goes on and any id left at 0 shows up in later checks.
 */
#pragma once
// A small knowledge base for the export tests:
//   folder  'Folder "quoted"'
//     note  '</script><script>alert(1)</script>' (hostile): links to every kind of target, an
//           attachment picture, a header and a footer; attachments doc.pdf, pic.png, pic.bmp
//     folder 'Inner'
//       note 'Deep'
//   note    'Second': an anchor "part2" and a link back to the hostile note

#include "attachments/AttachStore.h"
#include "editor/note/NoteBody.h"
#include "editor/note/NoteDocument.h"
#include "editor/note/NoteText.h"
#include "store/KnowledgeBase.h"
#include "support/NewFilePrompts.h"
#include "support/TempDir.h"
#include "tree/NodeStore.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace kv::test {

// The same text is the hostile note's name and the expected escaping input, so tests can check
// that the raw text never reaches any output.
inline const QString kHostileTitle = QStringLiteral("</script><script>alert(1)</script>");

// Encodes a 4 by 3 image of one colour in the given Qt image format, entirely in memory. The
// attachments are then small, real pictures.
inline QByteArray pictureBytes(const char* format, QColor colour) {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

struct SiteFixture {
    TempDir dir;
    KnowledgeBase kb;
    // These ids stay 0 until the constructor sets them. attach also returns 0 when attaching
    // fails.
    qint64 folder = 0, hostile = 0, inner = 0, deep = 0, second = 0;
    qint64 pdf = 0, png = 0, bmp = 0;
    // The file is not a real PDF. Tests compare copied attachments byte for byte against this
    // array.
    QByteArray pdfBytes = QByteArrayLiteral("%PDF-1.4 not really");

    SiteFixture() {
        EXPECT_TRUE(kb.OpenKnowledgeBase(dir.file(QStringLiteral("kb.kvr")), newFilePrompts()).ok());
        NodeStore nodes(kb);
        // Parent 0 makes a node top level. Each LastChild insert appends, so display order follows
        // the order of these calls, and the tests' expected lists depend on that order.
        folder =
            nodes.InsertNode(0, Placement::LastChild, NodeKind::Folder, QStringLiteral("Folder \"quoted\""), 0)->id;
        hostile = nodes.InsertNode(folder, Placement::LastChild, NodeKind::Document, kHostileTitle, 0)->id;
        inner = nodes.InsertNode(folder, Placement::LastChild, NodeKind::Folder, QStringLiteral("Inner"), 0)->id;
        deep = nodes.InsertNode(inner, Placement::LastChild, NodeKind::Document, QStringLiteral("Deep"), 0)->id;
        second = nodes.InsertNode(0, Placement::LastChild, NodeKind::Document, QStringLiteral("Second"), 0)->id;
        // The attachments must exist before any note is written, because the hostile note's body
        // embeds their ids.
        pdf = attach(hostile, QStringLiteral("doc.pdf"), pdfBytes);
        png = attach(hostile, QStringLiteral("pic.png"), pictureBytes("PNG", Qt::red));
        bmp = attach(hostile, QStringLiteral("pic.bmp"), pictureBytes("BMP", Qt::blue));
        writeNote(hostile,
                  QStringLiteral("<p>Go <a href=\"Node:\\%1#part2\">anchor</a> <a href=\"Node:\\%1\">note</a> "
                                 "<a href=\"Attach:\\%2.pdf\">file</a> <a href=\"javascript:alert(2)\">script</a> "
                                 "<a href=\"https://example.org/\">web</a> <img src=\"Attach:\\%3.png\" /></p>")
                      .arg(second)
                      .arg(pdf)
                      .arg(png),
                  QStringLiteral("<p>Head text</p>"), QStringLiteral("<p>Foot text</p>"));
        writeNote(deep, QStringLiteral("<p>Deep text <a href=\"Attach:\\%1.pdf\">same file</a></p>").arg(pdf));
        writeNote(
            second,
            QStringLiteral("<p><a name=\"part2\"></a>Second text <a href=\"Node:\\%1\">back</a></p>").arg(hostile));
    }

    // The bytes are first written to a file named name in the fixture's folder, and that file is
    // then attached to the note.
    qint64 attach(qint64 note, const QString& name, const QByteArray& bytes) {
        const QString path = dir.file(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        auto id = AttachStore(kb).AttachFile(note, 0, path);
        EXPECT_TRUE(id.ok());
        return id.ok() ? *id : 0;
    }

    // The header and footer are converted only when given, so notes without them keep an empty
    // header and footer.
    editor::NoteDocument noteWith(const QString& body, const QString& header = {}, const QString& footer = {}) {
        editor::NoteDocument note;
        note.bodyHtml = editor::bodyHtmlFromSource(body, editor::NoteSourceKind::Html, note.layout);
        if (!header.isEmpty())
            note.headerHtml = editor::bodyHtmlFromSource(header, editor::NoteSourceKind::Html, note.layout);
        if (!footer.isEmpty())
            note.footerHtml = editor::bodyHtmlFromSource(footer, editor::NoteSourceKind::Html, note.layout);
        return note;
    }

    void writeNote(qint64 id, const QString& body, const QString& header = {}, const QString& footer = {}) {
        EXPECT_TRUE(editor::WriteNoteText(kb, id, editor::SaveNoteDocument(noteWith(body, header, footer))).ok());
    }

    QString path(const QString& name) const { return dir.file(name); }
};

// A missing or unreadable file yields an empty array, so content checks fail instead of erroring.
inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace kv::test
