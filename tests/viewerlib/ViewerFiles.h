#pragma once
// Knowledge bases for the viewer library's tests, made with the stores: a small tree of folders
// and notes with texts, links and anchors, optionally encrypted.
//
//   top (folder)
//     chapter (folder)
//       intro note  "Welcome to the viewer" + anchor "intro"
//       deep note   a link to the intro note's anchor
//     empty (folder without children)
//   other (folder)          outside the first level "top"
//     hidden note "Needle outside"

#include "editor/note/NoteDocument.h"
#include "editor/note/NoteText.h"
#include "store/KnowledgeBase.h"
#include "support/NewFilePrompts.h"
#include "tree/NodeStore.h"

#include <QDateTime>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace kv::test {

struct ViewerFile {
    QString path;
    qint64 top = 0, chapter = 0, intro = 0, deep = 0, empty = 0, other = 0, hidden = 0;
};

inline qint64 addNode(NodeStore& nodes, qint64 parent, NodeKind kind, const QString& name) {
    auto record = nodes.InsertNode(parent, Placement::LastChild, kind, name, 45000.0);
    EXPECT_TRUE(record) << qPrintable(record.error().message);
    return record ? record->id : 0;
}

inline void writeNote(KnowledgeBase& kb, qint64 id, const QString& bodyHtml) {
    editor::NoteDocument note;
    note.bodyHtml = bodyHtml;
    const Status written = editor::WriteNoteText(kb, id, editor::SaveNoteDocument(note));
    EXPECT_TRUE(written) << qPrintable(written.error().message);
}

inline ViewerFile makeViewerFile(const QString& path, const QString& password = {}) {
    ViewerFile file{path};
    KnowledgeBase kb;
    const Status opened = kb.OpenKnowledgeBase(path, newFilePrompts(password));
    EXPECT_TRUE(opened) << qPrintable(opened.error().message);
    NodeStore nodes(kb);
    file.top = addNode(nodes, RootNodeId, NodeKind::Folder, QStringLiteral("top"));
    file.chapter = addNode(nodes, file.top, NodeKind::Folder, QStringLiteral("chapter"));
    file.intro = addNode(nodes, file.chapter, NodeKind::Document, QStringLiteral("intro note"));
    file.deep = addNode(nodes, file.chapter, NodeKind::Document, QStringLiteral("deep note"));
    file.empty = addNode(nodes, file.top, NodeKind::Folder, QStringLiteral("empty"));
    file.other = addNode(nodes, RootNodeId, NodeKind::Folder, QStringLiteral("other"));
    file.hidden = addNode(nodes, file.other, NodeKind::Document, QStringLiteral("hidden note"));
    QString filler;
    for (int i = 0; i < 80; ++i)
        filler += QStringLiteral("<p>Line %1 of text before the anchor.</p>").arg(i);
    writeNote(
        kb, file.intro,
        QStringLiteral("<p>Welcome to the viewer</p>%1<p><a name=\"intro\"></a>The intro anchor</p>").arg(filler));
    writeNote(kb, file.deep,
              QStringLiteral("<p>Deep text <a href=\"Node:\\%1#intro\">to the intro</a></p>").arg(file.intro));
    writeNote(kb, file.hidden, QStringLiteral("<p>Needle outside</p>"));
    EXPECT_TRUE(kb.CloseKnowledgeBase());
    return file;
}

// A file's bytes and modification time, to see that nothing was written.
struct FileStamp {
    QByteArray bytes;
    QDateTime modified;
    bool operator==(const FileStamp&) const = default;
};

inline FileStamp stampOf(const QString& path) {
    QFile file(path);
    FileStamp stamp;
    if (file.open(QIODevice::ReadOnly))
        stamp.bytes = file.readAll();
    stamp.modified = QFileInfo(path).lastModified();
    return stamp;
}

}  // namespace kv::test
