/*
 * Header-only helpers for the search tests: creating nodes and attachment rows, replacing a note's
 * text, the SearchBase state with its node ids, and allBatches, which drains a SearchEngine. A
 * test calls open() and then fill(), and afterwards uses the ids that fill() stored in the fields.
 * Attachment rows are written with SQL directly into the ATTACH table.
 */
#pragma once
// A knowledge base for the search tests: folders and documents at several levels, notes whose
// text is split by formatting or sits in tables, accents, CJK, punctuation, and attachments in
// folders of their own.

#include "editor/note/NoteBody.h"
#include "editor/note/NoteText.h"
#include "search/SearchEngine.h"
#include "store/KnowledgeBase.h"
#include "support/NewFilePrompts.h"
#include "support/StoreAccess.h"
#include "support/TempDir.h"
#include "tree/NodeStore.h"

#include <gtest/gtest.h>

namespace kv::test {

// Inserts the node as the last child of parent and returns its id, or -1 after a non-fatal
// failure. A note's text is written only when html is not empty, so "Never opened" gets no text at
// all.
inline qint64 addNode(KnowledgeBase& kb, qint64 parent, NodeKind kind, const QString& name, const QString& html = {}) {
    NodeStore store(kb);
    auto node = store.InsertNode(parent, Placement::LastChild, kind, name, 45000.0);
    EXPECT_TRUE(node.ok()) << (node ? "" : qPrintable(node.error().message));
    if (!node)
        return -1;
    if (!html.isEmpty()) {
        auto blob =
            editor::NoteBlobFromFileContent({}, html.toUtf8(), editor::NoteSourceKind::Html, editor::NewNoteSettings{});
        EXPECT_TRUE(blob.ok());
        EXPECT_TRUE(editor::WriteNoteText(kb, node->id, *blob).ok());
    }
    return node->id;
}

// A folder of 0 puts the row at the top level of the note's attachments. fill uses typ 1 for the
// folder rows and 0 for files. The returned row id serves as ParentFolder for nested rows.
inline qint64 addAttachRow(KnowledgeBase& kb, qint64 note, qint64 folder, int typ, const QString& name) {
    EXPECT_TRUE(database(kb)
                    .run("INSERT INTO ATTACH (ParentID, ParentFolder, TYP, NAME, FSize) VALUES (?1, ?2, ?3, ?4, 0)",
                         note, folder, typ, name)
                    .ok());
    return database(kb).lastInsertId();
}

// The ASSERTs return early from this void helper when they fail, and leave the note's text
// unchanged if the blob could not be built.
inline void writeNoteHtml(KnowledgeBase& kb, qint64 id, const QString& html) {
    auto blob =
        editor::NoteBlobFromFileContent({}, html.toUtf8(), editor::NoteSourceKind::Html, editor::NewNoteSettings{});
    ASSERT_TRUE(blob.ok());
    ASSERT_TRUE(editor::WriteNoteText(kb, id, *blob).ok());
}

struct SearchBase {
    TempDir dir;
    KnowledgeBase kb;
    // The ids stay 0 until fill() runs. Tests pass them as parents, as selections and as expected
    // hit ids.
    qint64 projects = 0, inner = 0, hello = 0, table = 0, words = 0, accents = 0, cjk = 0, punct = 0;
    qint64 files = 0, emptyNote = 0;
    QList<qint64> many;  // "Many 0" to "Many 11", each with "common text"

    // The base is the file s.kvr inside the temporary directory, opened with the prompts for a new
    // file.
    void open() { ASSERT_TRUE(kb.OpenKnowledgeBase(dir.file(QStringLiteral("s.kvr")), newFilePrompts()).ok()); }

    void fill() {
        projects = addNode(kb, 0, NodeKind::Folder, QStringLiteral("Projects word"));
        hello = addNode(kb, projects, NodeKind::Document, QStringLiteral("Greeting"),
                        QStringLiteral("<p>Hel<b>lo Wor</b><i>ld</i> again</p><p>second line</p>"));
        inner = addNode(kb, projects, NodeKind::Folder, QStringLiteral("Inner"));
        table = addNode(kb, inner, NodeKind::Document, QStringLiteral("Table note"),
                        QStringLiteral("<table><tr><td>alpha</td><td>beta</td></tr><tr><td>gamma "
                                       "word</td><td>delta</td></tr></table>"));
        words = addNode(kb, inner, NodeKind::Document, QStringLiteral("WordPlay"),
                        QStringLiteral("<p>swordfish words word_thing Word. WORD</p>"));
        accents = addNode(kb, 0, NodeKind::Document, QStringLiteral("Café"),
                          QStringLiteral("<p>naïve CAFÉ Straße résumé</p>"));
        cjk = addNode(kb, 0, NodeKind::Document, QStringLiteral("日本語"),
                      QStringLiteral("<p>日本語のテキストを検索する 😀 emoji</p>"));
        punct = addNode(kb, 0, NodeKind::Document, QStringLiteral("C++ notes"),
                        QStringLiteral("<p>Use C++ and .NET! \"quoted\" {braces} a*b</p>"));
        files = addNode(kb, 0, NodeKind::Document, QStringLiteral("Files"), QStringLiteral("<p>see attachments</p>"));
        emptyNote = addNode(kb, projects, NodeKind::Document, QStringLiteral("Never opened"));
        addAttachRow(kb, files, 0, 0, QStringLiteral("Report.PDF"));
        // Archive holds Deeper, which holds "budget word.xlsx", so that name sits two folder
        // levels below the note "Files".
        const qint64 folder = addAttachRow(kb, files, 0, 1, QStringLiteral("Archive"));
        const qint64 deeper = addAttachRow(kb, files, folder, 1, QStringLiteral("Deeper"));
        addAttachRow(kb, files, deeper, 0, QStringLiteral("budget word.xlsx"));
        // A folder carries no attachments in normal use; repair may leave some: never searched.
        addAttachRow(kb, inner, 0, 0, QStringLiteral("hidden gamma.txt"));
        // Twelve documents under Inner give twelve hits for "common": one full batch of ten plus
        // two more.
        for (int i = 0; i < 12; ++i)
            many << addNode(kb, inner, NodeKind::Document, QStringLiteral("Many %1").arg(i),
                            QStringLiteral("<p>common text number %1</p>").arg(i));
    }
};

// Every batch of a search, with the method given.
inline QList<QList<search::SearchHit>> allBatches(KnowledgeBase& kb, search::SearchMethod method, const QString& text,
                                                  const search::SearchOptions& options, const QList<qint64>& selected,
                                                  bool* usedIndex = nullptr) {
    // usedIndex is read right after start. The loop appends every batch, including an empty last
    // one, and stops on an error, when hasMore is false, or after 100 batches.
    search::SearchEngine engine(kb);
    engine.setMethod(method);
    EXPECT_TRUE(engine.start(text, options, selected).ok());
    if (usedIndex)
        *usedIndex = engine.usesIndex();
    QList<QList<search::SearchHit>> batches;
    for (int guard = 0; guard < 100; ++guard) {
        auto batch = engine.nextBatch();
        EXPECT_TRUE(batch.ok());
        if (!batch)
            break;
        batches.append(*batch);
        if (!engine.hasMore())
            break;
    }
    return batches;
}

}  // namespace kv::test
