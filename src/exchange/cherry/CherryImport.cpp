/*
 * Writes a parsed Tree into the knowledge base. Writer walks the source depth-first with an
 * explicit stack and makes a knowledge-base node for each source node. It adds a document inside
 * each folder that has content, then the note's attachments and text. m_carriers grows as nodes
 * are written, so a link to an earlier node resolves at once. A note linking to a later node is
 * queued in m_relinks and rewritten by relink after the last batch. Changes are committed in
 * groups of batchSize nodes.
 */
#include "exchange/cherry/CherryImport.h"

#include "attachments/AttachStore.h"
#include "editor/note/LinkTargets.h"
#include "editor/note/NoteDocument.h"
#include "editor/note/NotePictures.h"
#include "editor/note/NoteText.h"
#include "exchange/cherry/CherryDocument.h"
#include "exchange/cherry/CherryFile.h"
#include "store/DayCount.h"
#include "store/KnowledgeBase.h"
#include "store/Progress.h"
#include "tree/NodeStore.h"

#include <QHash>
#include <QSet>
#include <QTextDocument>

#include <memory>

namespace kv::exchange::cherry {
namespace {

Error cancelled() {
    return makeError(Cancelled, QStringLiteral("The import was cancelled."));
}

// An attachment name from a name the source gives: no folder parts, never empty.
QString safeFileName(const QString& name) {
    // Keeps what follows the last slash or backslash, so C:\docs\a:b.txt becomes a:b.txt and then
    // a_b.txt.
    QString safe = name.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1).trimmed();
    safe.replace(QLatin1Char(':'), QLatin1Char('_'));
    return safe.isEmpty() || safe == QLatin1String(".") || safe == QLatin1String("..") ? QStringLiteral("file") : safe;
}

// A source node on its way in: where it goes, and the note made for its text.
struct Placed {
    int index = 0;        // in Tree::nodes
    qint64 parentId = 0;  // its knowledge-base parent; unused for a top node
    int idx = 0;          // its place among that parent's children
    bool top = false;
};

class Writer {
public:
    Writer(KnowledgeBase& kb, const Tree& tree, editor::NewNoteSettings newNote, Progress& progress)
        : m_kb(kb), m_store(kb), m_tree(tree), m_newNote(std::move(newNote)), m_progress(progress) {
        for (const Node& node : tree.nodes)
            m_sourceIds.insert(node.id);
    }

    Result<CherryImportResult> run(qint64 targetId, Placement placement, int batchSize) {
        KV_TRY(m_store.checkWritable());
        // The target is checked before the first batch makes anything.
        if (auto slot = m_store.slotFor(targetId, placement, 0); !slot)
            return slot.error();
        m_progress.setMaximum(qint64(m_tree.nodes.size()));

        std::vector<Placed> pending;
        // Tops are pushed in reverse so the first is popped first, giving a depth-first walk in
        // display order.
        for (auto it = m_tree.tops.crbegin(); it != m_tree.tops.crend(); ++it)
            pending.push_back({*it, 0, 0, true});
        qint64 previousTop = 0;
        int done = 0;
        Status outcome;
        auto group = std::make_unique<NodeStore::ChangeGroup>(m_store);
        while (!pending.empty()) {
            const Placed placed = pending.back();
            pending.pop_back();
            const Node& node = m_tree.nodes[std::size_t(placed.index)];
            const NodeKind kind = node.children.isEmpty() ? NodeKind::Document : NodeKind::Folder;
            // The first top goes at the target with the requested placement, and each later top
            // goes After the one made before it. Other nodes are appended under their parent at
            // the index set when they were pushed.
            Result<qint64> id = placed.top
                                    ? insertTop(previousTop ? previousTop : targetId,
                                                previousTop ? Placement::After : placement, kind, node)
                                    : m_store.appendRow(placed.parentId, placed.idx, kind, title(node), timeOf(node));
            if (!id) {
                outcome = id.error();
                break;
            }
            ++m_result.nodeCount;
            if (placed.top) {
                previousTop = *id;
                m_result.tops << *id;
            }
            qint64 noteId = kind == NodeKind::Document ? *id : 0;
            int firstChild = 0;
            // A folder with content gets a document of the same title at index 0, so its own
            // children start at 1.
            if (kind == NodeKind::Folder && node.hasContent()) {
                auto inner = m_store.appendRow(*id, firstChild++, NodeKind::Document, title(node), timeOf(node));
                if (!inner) {
                    outcome = inner.error();
                    break;
                }
                ++m_result.nodeCount;
                noteId = *inner;
            }
            // From here on, links to this source node resolve to the document holding its text, or
            // to the folder when it has none.
            m_carriers.insert(node.id, noteId ? noteId : *id);
            if (noteId) {
                if (Status written = writeNote(placed.index, noteId); !written) {
                    outcome = written;
                    break;
                }
            }
            // Children are pushed in reverse so they pop in order. Indices count from firstChild:
            // children a, b and c of a folder with content get 1, 2 and 3.
            for (auto child = node.children.crbegin(); child != node.children.crend(); ++child)
                pending.push_back({*child, *id, firstChild + int(node.children.crend() - child) - 1, false});

            ++done;
            m_progress.setPosition(done);
            // A cancel is seen only after a node is fully written, so that node keeps its text.
            if (m_progress.isCancelled()) {
                outcome = cancelled();
                break;
            }
            if (done % batchSize == 0) {
                if (Status committed = group->commit(); !committed)
                    return committed.error();
                group = std::make_unique<NodeStore::ChangeGroup>(m_store);
            }
        }
        // A failure takes back only the batch it happened in; a cancel keeps it, as it came
        // between two whole nodes.
        if (outcome || outcome.error().code == Cancelled) {
            // Reached only on success or cancel. The open batch is committed first, since relink
            // rewrites notes that may be in it.
            KV_TRY(group->commit());
            group.reset();
            KV_TRY(relink());
        }
        if (!outcome)
            return outcome.error();
        return m_result;
    }

private:
    static QString title(const Node& node) { return node.name.left(MaxNodeTitleLength); }
    double timeOf(const Node& node) const {
        // A time of 0 or less takes m_now, read once when the Writer is made, so all undated nodes
        // share one time. Known times are seconds and are converted to milliseconds.
        return node.created > 0 ? toDayCount(QDateTime::fromMSecsSinceEpoch(qint64(node.created * 1000.0))) : m_now;
    }

    Result<qint64> insertTop(qint64 target, Placement placement, NodeKind kind, const Node& node) {
        auto record = m_store.InsertNode(target, placement, kind, title(node), timeOf(node));
        if (!record)
            return record.error();
        return record->id;
    }

    // Stores the node's pictures and files as attachments of the note, then its text.
    Status writeNote(int index, qint64 noteId) {
        const Node& node = m_tree.nodes[std::size_t(index)];
        DocumentLinks links;
        // Pictures with data and all files, even empty ones, are stored, keyed by the object's
        // index in node.objects as the builder looks them up.
        for (int i = 0; i < node.objects.size(); ++i) {
            const EmbeddedObject& object = node.objects.at(i);
            if (object.kind != EmbeddedObject::Kind::Picture && object.kind != EmbeddedObject::Kind::File)
                continue;
            if (object.data.isEmpty() && object.kind == EmbeddedObject::Kind::Picture)
                continue;
            QString base = QStringLiteral("picture");
            QString extension = QStringLiteral(".png");
            if (object.kind == EmbeddedObject::Kind::File) {
                const QString name = safeFileName(object.fileName);
                const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
                // The name splits at its last dot only when that dot is not first: report.v2.pdf
                // gives report.v2 and .pdf, while .bashrc stays whole. Pictures are always
                // picture.png.
                base = dot > 0 ? name.left(dot) : name;
                extension = dot > 0 ? name.mid(dot) : QString();
            }
            auto id = editor::addPictureAttachment(m_kb, noteId, base, extension, object.data);
            if (!id)
                return id.error();
            // The store may have given it a free name of the form name(k).ext.
            AttachStore attachments(m_kb);
            auto record = attachments.GetAttach(*id);
            if (!record)
                return record.error();
            // When the store has no record for the new id, the name asked for is used.
            links.attachments.insert(i, {*id, *record ? (*record)->name : base + extension});
        }
        bool forward = false;
        const QByteArray blob = noteBlob(node, links, &forward);
        if (forward)
            m_relinks.push_back({index, noteId, links});
        return editor::WriteNoteText(m_kb, noteId, blob);
    }

    // The stored note; `forward` learns whether a link went to a node not written yet.
    QByteArray noteBlob(const Node& node, DocumentLinks& links, bool* forward) {
        // The callback is assigned anew on every call, so the one kept in m_relinks is replaced
        // before relink uses it. relink passes a null forward, so nothing is flagged then. A link
        // to an id outside the file never sets forward.
        links.nodeTarget = [this, forward](qint64 id, const QString& anchor) -> std::optional<QString> {
            const auto it = m_carriers.constFind(id);
            if (it != m_carriers.cend())
                return editor::nodeLinkTarget(*it, anchor);
            if (forward && m_sourceIds.contains(id))
                *forward = true;
            return std::nullopt;
        };
        editor::NoteDocument note = editor::newNoteDocument(m_newNote);
        QTextDocument doc;
        editor::startLoadedBody(doc, note.layout);
        doc.setUndoRedoEnabled(false);
        buildCherryDocument(doc, node, links);
        note.bodyHtml = editor::storedHtmlOf(doc);
        return editor::SaveNoteDocument(note);
    }

    // Writes again the notes whose links went to nodes written after them.
    Status relink() {
        if (m_relinks.empty())
            return {};
        // All rewrites share one change group; the first failure returns before the commit.
        NodeStore::ChangeGroup group(m_store);
        for (Relink& pending : m_relinks)
            KV_TRY(editor::WriteNoteText(m_kb, pending.noteId,
                                         noteBlob(m_tree.nodes[std::size_t(pending.index)], pending.links, nullptr)));
        return group.commit();
    }

    struct Relink {
        int index = 0;
        qint64 noteId = 0;
        DocumentLinks links;
    };

    KnowledgeBase& m_kb;
    NodeStore m_store;
    const Tree& m_tree;
    editor::NewNoteSettings m_newNote;
    Progress& m_progress;
    const double m_now = nowDayCount();
    QSet<qint64> m_sourceIds;
    QHash<qint64, qint64> m_carriers;  // source node id → the note (or folder) that carries it
    std::vector<Relink> m_relinks;
    CherryImportResult m_result;
};

}  // namespace

CherryImport::CherryImport(KnowledgeBase& kb) : m_kb(kb) {}

Result<CherryImportResult> CherryImport::run(const Tree& tree, qint64 targetId, Placement placement) {
    Progress& progress = m_progress ? *m_progress : noProgress();
    Writer writer(m_kb, tree, m_newNote ? *m_newNote : editor::newNoteSettingsFromStore(), progress);
    return writer.run(targetId, placement, m_batchSize);
}

Result<CherryImportResult> CherryImport::importFile(const QString& path, qint64 targetId, Placement placement) {
    // A knowledge base that cannot take the nodes is refused before a large file is read.
    KV_TRY(NodeStore(m_kb).checkWritable());
    Progress& progress = m_progress ? *m_progress : noProgress();
    progress.startItem(path);
    // Reading gives no count to show, so the progress is a marquee until the read ends.
    progress.setMarquee(true);
    auto tree = readCherryFile(path);
    progress.setMarquee(false);
    if (!tree)
        return tree.error();
    return run(*tree, targetId, placement);
}

}  // namespace kv::exchange::cherry
