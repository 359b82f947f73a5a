#include "exchange/KvrImport.h"

#include "exchange/ExchangeRows.h"
#include "exchange/KvrExport.h"
#include "exchange/NoteLinkRewrite.h"
#include "store/KnowledgeBase.h"
#include "store/Progress.h"
#include "store/SqliteDatabase.h"
#include "tree/NodeStore.h"

#include <QFileInfo>
#include <QSet>

#include <memory>
#include <utility>
#include <vector>

namespace kv {
namespace {

Error cancelledError() {
    return makeError(Cancelled, QStringLiteral("The import was cancelled."));
}

// One node to copy: where it comes from and where it goes.
struct PlannedNode {
    qint64 sourceId;
    qint64 newId;
    qint64 newParentId;
    int idx;
    bool top;
};

// The statements of one import, and the maps it builds.
class ImportRows {
public:
    ImportRows(SqliteDatabase& from, SqliteDatabase& to) : m_from(from), m_to(to) {}

    Status prepare() {
        using namespace exchange;
        auto nodeColumns = sourceColumns(m_from, "NODE", nodeFields());
        if (!nodeColumns)
            return nodeColumns.error();
        auto attachColumns = sourceColumns(m_from, "ATTACH", attachFields());
        if (!attachColumns)
            return attachColumns.error();
        KV_TRY(prepareInto(m_readNode, m_from, "SELECT " + *nodeColumns + " FROM NODE WHERE ID = ?1"));
        KV_TRY(prepareInto(m_readAttach, m_from,
                           "SELECT " + *attachColumns + " FROM ATTACH WHERE ParentID = ?1 ORDER BY ID"));
        KV_TRY(prepareInto(m_writeNode, m_to,
                           "INSERT INTO NODE (ID, ParentID, Idx, TYP, Expanded, NAME, Icon, DateTime, CurrentFolder, "
                           "TXT) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 0, ?9)"));
        KV_TRY(prepareInto(m_writeAttach, m_to,
                           "INSERT INTO ATTACH (ParentID, ParentFolder, TYP, NAME, FSize, Attribute, Modifed, FILE, "
                           "THUMB, NOTE) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"));
        KV_TRY(prepareInto(m_setFolder, m_to, "UPDATE ATTACH SET ParentFolder = ?1 WHERE ID = ?2"));
        KV_TRY(prepareInto(m_shift, m_to, "UPDATE NODE SET Idx = Idx + 1 WHERE ParentID = ?1 AND Idx >= ?2"));
        return {};
    }

    // Every node below the source's top level in the order of the copy (depth first, tree order),
    // each with the id it will have: the ids after the target's identity counter, so that every
    // link can be rewritten as its note is copied. The ids are reserved at once: none of them is
    // ever given to another node, also when the import stops early.
    Result<std::vector<PlannedNode>> plan(qint64 parentId, int position) {
        auto rows = m_from.prepare("SELECT ID, ParentID FROM NODE ORDER BY ParentID, Idx, ID");
        if (!rows)
            return rows.error();
        QHash<qint64, QList<qint64>> children;
        for (;;) {
            auto row = rows->step();
            if (!row)
                return row.error();
            if (!*row)
                break;
            children[rows->int64(1)].append(rows->int64(0));
        }
        auto counter = m_to.queryInt(
            "SELECT max(coalesce((SELECT seq FROM sqlite_sequence WHERE name = 'NODE'), 0), "
            "coalesce((SELECT max(ID) FROM NODE), 0))",
            0);
        if (!counter)
            return counter.error();
        qint64 next = *counter;
        std::vector<PlannedNode> planned;
        QSet<qint64> seen;  // a loop in a damaged source ends where it closes
        const QList<qint64> tops = children.value(RootNodeId);
        for (qsizetype t = 0; t < tops.size(); ++t) {
            std::vector<PlannedNode> pending{{tops[t], 0, parentId, position + int(t), true}};
            while (!pending.empty()) {
                PlannedNode node = pending.back();
                pending.pop_back();
                if (seen.contains(node.sourceId))
                    continue;
                seen.insert(node.sourceId);
                node.newId = ++next;
                m_nodeMap.insert(node.sourceId, node.newId);
                planned.push_back(node);
                const QList<qint64> below = children.value(node.sourceId);
                for (qsizetype i = below.size() - 1; i >= 0; --i)
                    pending.push_back({below[i], 0, node.newId, int(i), false});
            }
        }
        if (!planned.empty()) {
            KV_TRY(m_to.run("UPDATE sqlite_sequence SET seq = ?1 WHERE name = 'NODE'", next));
            if (m_to.changes() == 0)
                KV_TRY(m_to.run("INSERT INTO sqlite_sequence (name, seq) VALUES ('NODE', ?1)", next));
        }
        return planned;
    }

    // Makes room at `idx` among the children of `parentId`.
    Status openGap(qint64 parentId, int idx) {
        m_shift.reset();
        m_shift.bind(1, parentId).bind(2, idx);
        return m_shift.run();
    }

    // Copies one planned node with its attachments, its links rewritten.
    Status copyNode(const PlannedNode& node) {
        using namespace exchange;
        m_readNode.reset();
        m_readNode.bind(1, node.sourceId);
        auto row = m_readNode.step();
        if (!row)
            return row.error();
        if (!*row)
            return makeError(Damaged, QStringLiteral("node %1 went missing while it was read").arg(node.sourceId));
        QHash<qint64, qint64> attachMap;
        KV_TRY(copyAttachments(node.sourceId, node.newId, attachMap));

        const int typ = 2 + nodefield::Typ, expanded = 2 + nodefield::Expanded, name = 2 + nodefield::Name,
                  icon = 2 + nodefield::Icon, dateTime = 2 + nodefield::DateTime, txt = 2 + nodefield::Txt;
        m_writeNode.reset();
        m_writeNode.bind(1, node.newId).bind(2, node.newParentId).bind(3, node.idx);
        m_writeNode.bind(4, m_readNode.int64(typ)).bind(5, m_readNode.int64(expanded) != 0);
        m_writeNode.bind(6, m_readNode.text(name));
        m_writeNode.bind(7, m_readNode.isNull(icon) ? qint64(-1) : m_readNode.int64(icon));
        copyValue(m_readNode, dateTime, m_writeNode, 8, FieldType::Real);
        // A note text that cannot be read is copied as it is: its links stay, nothing is lost.
        auto rewritten = rewriteNoteLinks(m_readNode.blob(txt), {&m_nodeMap, &attachMap});
        if (rewritten && *rewritten)
            m_writeNode.bindBlob(9, **rewritten);
        else
            copyValue(m_readNode, txt, m_writeNode, 9, FieldType::Blob);
        return m_writeNode.run();
    }

    const QHash<qint64, qint64>& nodeMap() const { return m_nodeMap; }
    int attachments() const { return m_attachments; }

private:
    Status copyAttachments(qint64 sourceNode, qint64 newNode, QHash<qint64, qint64>& attachMap) {
        using namespace exchange;
        const QList<CopiedField>& fields = attachFields();
        QList<std::pair<qint64, qint64>> folders;  // (new row, source ParentFolder)
        m_readAttach.reset();
        m_readAttach.bind(1, sourceNode);
        for (;;) {
            auto row = m_readAttach.step();
            if (!row)
                return row.error();
            if (!*row)
                break;
            m_writeAttach.reset();
            m_writeAttach.bind(1, newNode);
            for (int f = 0; f < fields.size(); ++f)
                copyValue(m_readAttach, 2 + f, m_writeAttach, 2 + f, fields[f].type);
            KV_TRY(m_writeAttach.run());
            const qint64 newId = m_to.lastInsertId();
            attachMap.insert(m_readAttach.int64(0), newId);
            const qint64 folder = m_readAttach.int64(2 + attachfield::ParentFolder);
            if (folder != 0)
                folders.append({newId, folder});
            ++m_attachments;
        }
        // Folders (and the owners of continuation rows) are known once the whole note is copied;
        // one that was not copied leaves its rows at the top level.
        for (const auto& [row, folder] : folders) {
            m_setFolder.reset();
            m_setFolder.bind(1, attachMap.value(folder, 0)).bind(2, row);
            KV_TRY(m_setFolder.run());
        }
        return {};
    }

    SqliteDatabase& m_from;
    SqliteDatabase& m_to;
    SqliteStatement m_readNode, m_readAttach;
    SqliteStatement m_writeNode, m_writeAttach, m_setFolder, m_shift;
    QHash<qint64, qint64> m_nodeMap;
    int m_attachments = 0;
};

}  // namespace

KvrImport::KvrImport(KnowledgeBase& target) : m_target(target) {}

Status KvrImport::openSource(KnowledgeBase& source, const QString& path) {
    if (m_target.isOpen() && isSameFile(path, m_target.path()))
        return makeError(InvalidArgument, QStringLiteral("%1 is the open knowledge base.").arg(path)).withPath(path);
    if (!QFileInfo(path).isFile())
        return makeError(NotFound, QStringLiteral("%1 does not exist.").arg(path)).withPath(path);
    OpenPrompts prompts;
    prompts.readOnly = true;
    prompts.askPassword = m_askPassword;
    return source.OpenKnowledgeBase(path, prompts);
}

Result<KvrImportResult> KvrImport::run(const QString& path, qint64 targetId, Placement placement) {
    KV_TRY(NodeStore(m_target).checkWritable());
    KnowledgeBase source;
    KV_TRY(openSource(source, path));
    auto imported = run(source, targetId, placement);
    (void)source.CloseKnowledgeBase();
    return imported;
}

Result<KvrImportResult> KvrImport::run(KnowledgeBase& source, qint64 targetId, Placement placement) {
    NodeStore store(m_target);
    KV_TRY(store.checkWritable());
    if (!source.isOpen())
        return makeError(InvalidArgument, QStringLiteral("No source is open."));
    SqliteDatabase& from = source.database({});
    SqliteDatabase& to = m_target.database({});
    Progress& progress = m_progress ? *m_progress : noProgress();
    progress.startItem(source.path());

    auto rowCount = from.queryInt("SELECT count(*) FROM NODE", 0);
    if (!rowCount)
        return Error(rowCount.error()).withPath(source.path());
    progress.setMaximum(2 * *rowCount);
    auto slot = store.slotFor(targetId, placement, 0);
    if (!slot)
        return slot.error();
    // The new tops are counted in among siblings numbered 0, 1, 2, ...
    auto siblings = store.childOrder(slot->parentId);
    if (!siblings)
        return siblings.error();
    KV_TRY(store.arrangeChildren({*siblings}));

    ImportRows rows(from, to);
    KV_TRY(rows.prepare());
    auto planned = rows.plan(slot->parentId, slot->position);
    if (!planned)
        return Error(planned.error()).withPath(source.path());

    KvrImportResult result;
    exchange::NodeBatch batch(to);
    Status status;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < planned->size(); ++i) {
        const PlannedNode& node = (*planned)[i];
        if (progress.isCancelled()) {
            status = cancelledError();
            break;
        }
        if (status = batch.begin(); !status)
            break;
        if (node.top)
            if (status = rows.openGap(node.newParentId, node.idx); !status)
                break;
        if (status = rows.copyNode(node); !status)
            break;
        ++copied;
        if (node.top)
            result.tops.append(node.newId);
        // Each node counts twice: its copy, and the rewriting of its links done with it.
        progress.setPosition(2 * qint64(i + 1));
        if (status = batch.nodeDone(); !status)
            break;
    }
    if (status || status.error().code == Cancelled) {
        if (Status committed = batch.commit(); status && !committed)
            status = committed;
    } else {
        batch.rollback();
    }
    progress.setPosition(2 * *rowCount);

    // Whatever was committed of the tops: a rolled-back batch may have taken some back.
    QList<qint64> present;
    for (qint64 id : result.tops)
        if (store.node(id))
            present.append(id);
    result.tops = present;
    if (!status && status.error().code != Cancelled) {
        // A failure takes the whole import back: the knowledge base is left as it was.
        if (!present.isEmpty())
            (void)store.deleteNodes(present);
        Error error = status.error();
        if (error.path.isEmpty())
            error.path = source.path();
        return error;
    }
    result.cancelled = !status;
    // What the maps hold of nodes that were copied.
    for (std::size_t i = 0; i < copied; ++i)
        result.nodeMap.insert((*planned)[i].sourceId, (*planned)[i].newId);
    result.attachments = rows.attachments();
    return result;
}

}  // namespace kv
