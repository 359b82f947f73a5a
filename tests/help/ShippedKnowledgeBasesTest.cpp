// The shipped Help.kvr and Examples.kvr, built from their pages as the build builds them: the
// arrangement the help window relies on, links that all lead somewhere, the same file from the
// same pages.

#include "attachments/AttachStore.h"
#include "editor/layout/ViewSettings.h"
#include "editor/note/LinkTargets.h"
#include "editor/note/NoteDocument.h"
#include "editor/note/NoteText.h"
#include "store/KnowledgeBase.h"
#include "support/Kvrtool.h"
#include "support/NewFilePrompts.h"
#include "support/TempDir.h"
#include "tree/NodeStore.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// The data folder comes from the KV_DATA_DIR build definition.
const QString kData = QStringLiteral(KV_DATA_DIR);

// Builds the knowledge base of data/<pages> into the test folder and opens it.
class ShippedKnowledgeBase : public ::testing::Test {
protected:
    // Runs kvrtool build-kvr on data/<pages>, writing <pages>.kvr into the test's own folder, then
    // opens the result. A failing ASSERT here returns only from build, not from the test.
    void build(const QString& pages) {
        path = dir.file(pages + QStringLiteral(".kvr"));
        const test::ToolRun run = test::kvrtool({QStringLiteral("build-kvr"), kData + u'/' + pages, path});
        ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
        ASSERT_TRUE(kb.OpenKnowledgeBase(path, test::newFilePrompts()).ok());
    }
    // Every node, depth first in display order.
    QList<NodeRecord> allNodes() {
        // An explicit stack is used, and each node's children are pushed in reverse so the first
        // child is popped first. A parent's children are appended as one block when that parent is
        // popped, so siblings stay together while the blocks follow a depth-first order of
        // parents.
        QList<NodeRecord> nodes;
        std::vector<qint64> pending{RootNodeId};
        while (!pending.empty()) {
            const qint64 parent = pending.back();
            pending.pop_back();
            auto children = store.children(parent);
            EXPECT_TRUE(children.ok());
            for (auto it = children->rbegin(); it != children->rend(); ++it)
                pending.push_back(it->id);
            nodes += *children;
        }
        return nodes;
    }
    editor::NoteDocument noteOf(qint64 id) {
        // A note that cannot be read becomes empty bytes. If loading fails, the failure is
        // reported with the id and an empty document is returned.
        auto note = editor::LoadNoteDocument(editor::ReadNoteText(kb, id).valueOr(QByteArray()));
        EXPECT_TRUE(note.ok()) << id;
        return note.valueOr(editor::NoteDocument{});
    }
    // Every link and picture of every note leads to a note (and its anchor), an attachment of
    // that note, an anchor of the same note, or an address: nothing is left as a relative path.
    void expectEveryLinkLeadsSomewhere() {
        // The first expression takes every quoted href or src value; the second takes every quoted
        // name value, which are the anchors.
        static const QRegularExpression reference(QStringLiteral("(?:href|src)=\"([^\"]*)\""));
        static const QRegularExpression anchor(QStringLiteral("name=\"([^\"]*)\""));
        QHash<qint64, QSet<QString>> anchors;
        QHash<qint64, QString> bodies;
        // The first pass collects the bodies and anchor names of all document notes, so the second
        // pass can check a link to any note, wherever it lies.
        for (const NodeRecord& node : allNodes()) {
            if (node.kind != NodeKind::Document)
                continue;
            bodies.insert(node.id, noteOf(node.id).bodyHtml);
            for (auto it = anchor.globalMatch(bodies[node.id]); it.hasNext();)
                anchors[node.id].insert(it.next().captured(1));
        }
        AttachStore attachments(kb);
        int links = 0;
        for (auto body = bodies.cbegin(); body != bodies.cend(); ++body) {
            for (auto it = reference.globalMatch(*body); it.hasNext();) {
                QString target = it.next().captured(1);
                // Attribute values are stored HTML-escaped, so &amp; is turned back into & before
                // the target is parsed.
                target.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
                const editor::LinkTarget link = editor::parseLinkTarget(target);
                ++links;
                switch (link.kind) {
                    case editor::LinkTargetKind::Node:
                        // A node link must point at a document note, and when it carries an
                        // anchor, that anchor must be a name in that note.
                        ASSERT_TRUE(link.id && bodies.contains(*link.id)) << body.key() << " " << qPrintable(target);
                        if (link.hasAnchor) {
                            EXPECT_TRUE(anchors[*link.id].contains(link.anchor)) << qPrintable(target);
                        }
                        break;
                    case editor::LinkTargetKind::Attachment: {
                        ASSERT_TRUE(link.id) << qPrintable(target);
                        // An attachment link must refer to an attachment of the very note that
                        // holds the link.
                        EXPECT_EQ(attachments.AttachNoteOf(*link.id).valueOr(std::nullopt), body.key())
                            << qPrintable(target);
                        break;
                    }
                    case editor::LinkTargetKind::Anchor:
                        EXPECT_TRUE(anchors[body.key()].contains(link.anchor)) << qPrintable(target);
                        break;
                    case editor::LinkTargetKind::Web:
                    case editor::LinkTargetKind::Mail:
                        break;
                    // Any other kind of target, such as a relative path, fails the test.
                    default:
                        ADD_FAILURE() << "note " << body.key() << " links to " << qPrintable(target);
                }
            }
        }
        // At least one link must exist, so an empty build cannot pass.
        EXPECT_GT(links, 0);
    }

    test::TempDir dir;
    QString path;
    KnowledgeBase kb;
    NodeStore store{kb};
};

TEST_F(ShippedKnowledgeBase, HelpHasAFolderPerLanguageWithItsStartPageNext) {
    build(QStringLiteral("help"));
    // The identifiers the help window opens: each language's folder, its start page right after.
    const QList<qint64> folders = {145, 207, 243, 278, 313, 348, 383, 453,  488,  523,  558,  593,  628, 663,
                                   698, 733, 768, 803, 838, 873, 908, 1157, 1192, 1227, 1262, 1297, 1332};
    auto top = store.children(RootNodeId);
    ASSERT_TRUE(top.ok());
    QSet<qint64> topIds;
    for (const NodeRecord& node : *top) {
        EXPECT_EQ(node.kind, NodeKind::Folder) << qPrintable(node.name);
        topIds.insert(node.id);
    }
    EXPECT_EQ(top->size(), 28);  // one per language of the program
    for (const qint64 folder : folders) {
        ASSERT_TRUE(topIds.contains(folder)) << folder;
        auto pages = store.children(folder);
        ASSERT_TRUE(pages.ok() && !pages->isEmpty()) << folder;
        // A folder's first child must have the id right after the folder's own id, and must be a
        // document.
        EXPECT_EQ(pages->first().id, folder + 1) << folder;
        EXPECT_EQ(pages->first().kind, NodeKind::Document) << folder;
    }
    // English and German are complete: a page for every subject.
    EXPECT_EQ(store.children(145)->size(), store.children(207)->size());
    EXPECT_GE(store.children(145)->size(), 18);
    // 146 is the first page of folder 145, since each start page has its folder's id plus one.
    EXPECT_EQ(kb.ReadInfo(QStringLiteral("FocusID")), QStringLiteral("146"));
    expectEveryLinkLeadsSomewhere();
}

TEST_F(ShippedKnowledgeBase, ExamplesShowLinksAttachmentsAndAPageLayout) {
    build(QStringLiteral("examples"));
    expectEveryLinkLeadsSomewhere();

    QSet<QString> kinds;
    bool laidOut = false;
    AttachStore attachments(kb);
    for (const NodeRecord& node : allNodes()) {
        if (node.kind != NodeKind::Document)
            continue;
        // An attachment's kind is taken as the text after the last dot in its name.
        const auto records = attachments.ListAttachRecords(node.id, 0).valueOr({});
        for (const auto& [id, record] : records)
            kinds.insert(record.name.section(u'.', -1));
        const editor::NoteDocument note = noteOf(node.id);
        if (editor::ReadViewMode(note) == editor::ViewMode::Pages) {
            // Each note in page view overwrites laidOut, so the flag holds the result for the last
            // such note in allNodes order.
            laidOut = !note.headerHtml.isEmpty() && !note.footerHtml.isEmpty() && editor::ReadPageNumbers(note).visible;
        }
    }
    EXPECT_TRUE(laidOut);
    for (const char* kind : {"png", "pdf", "csv", "txt", "zip", "html"})
        EXPECT_TRUE(kinds.contains(QString::fromLatin1(kind))) << kind;
}

TEST_F(ShippedKnowledgeBase, TheSamePagesGiveTheSameNotes) {
    // Opens a file in its own KnowledgeBase and lists every node as id, parent, position, name and
    // the hex of its stored note text. Hex keeps each row as one line of text and shows any byte
    // difference. Both builds are walked in the same stack order, so their rows can be compared
    // line by line.
    const auto rows = [](const QString& file) {
        KnowledgeBase kb;
        EXPECT_TRUE(kb.OpenKnowledgeBase(file, test::newFilePrompts()).ok());
        NodeStore store(kb);
        QStringList lines;
        std::vector<qint64> pending{RootNodeId};
        while (!pending.empty()) {
            const qint64 parent = pending.back();
            pending.pop_back();
            const QList<NodeRecord> children = store.children(parent).valueOr({});
            for (const NodeRecord& node : children) {
                lines << QStringLiteral("%1 %2 %3 %4 %5")
                             .arg(node.id)
                             .arg(node.parentId)
                             .arg(node.idx)
                             .arg(node.name)
                             .arg(QString::fromLatin1(editor::ReadNoteText(kb, node.id).valueOr({}).toHex()));
                pending.push_back(node.id);
            }
        }
        return lines;
    };
    // Each page set is built twice, into two separate files, and the two builds must give
    // identical rows.
    for (const QString& pages : {QStringLiteral("examples"), QStringLiteral("help")}) {
        const QString first = dir.file(pages + QStringLiteral("1.kvr")),
                      second = dir.file(pages + QStringLiteral("2.kvr"));
        for (const QString& out : {first, second})
            ASSERT_EQ(test::kvrtool({QStringLiteral("build-kvr"), kData + u'/' + pages, out}).exitCode, 0);
        EXPECT_EQ(rows(first), rows(second)) << qPrintable(pages);
    }
}

}  // namespace
