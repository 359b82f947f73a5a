#include "exchange/KvrImport.h"

#include "exchange/ExchangeRows.h"
#include "exchange/KvrExport.h"
#include "exchange/NoteLinkRewrite.h"
#include "store/KnowledgeBase.h"
#include "store/Progress.h"
#include "store/SqliteDatabase.h"
#include "store/SqliteTransaction.h"
#include "tree/NodeStore.h"

#include <QFileInfo>
#include <QSet>

#include <memory>
#include <utility>
#include <vector>

namespace kv {
namespace {

// Nodes written per transaction of the open knowledge base.
constexpr int kBatchNodes = 256;

const Error& cancelledError() {
    static const Error error = makeError(Cancelled, QStringLiteral("The import was cancelled."));
    return error;
}

// A copied note whose links name notes that were not copied yet when it was written.
struct LateNote {
    qint64 sourceId;
    qint64 newId;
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
        KV_TRY(prepareOne(m_readNode, m_from, "SELECT " + *nodeColumns + " FROM NODE WHERE ID = ?1"));
        KV_TRY(prepareOne(m_readText, m_from, "SELECT TXT FROM NODE WHERE ID = ?1"));
        KV_TRY(prepareOne(m_readChildren, m_from, "SELECT ID FROM NODE WHERE ParentID = ?1 ORDER BY Idx, ID"));
        KV_TRY(prepareOne(m_readAttach, m_from,
                          "SELECT " + *attachColumns + " FROM ATTACH WHERE ParentID = ?1 ORDER BY ID"));
        KV_TRY(prepareOne(m_writeNode, m_to,
                          "INSERT INTO NODE (ParentID, Idx, TYP, Expanded, NAME, Icon, DateTime, CurrentFolder, "
                          "TXT) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 0, ?8)"));
        KV_TRY(prepareOne(m_writeAttach, m_to,
                          "INSERT INTO ATTACH (ParentID, ParentFolder, TYP, NAME, FSize, Attribute, Modifed, FILE, "
                          "THUMB, NOTE) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"));
        KV_TRY(prepareOne(m_setFolder, m_to, "UPDATE ATTACH SET ParentFolder = ?1 WHERE ID = ?2"));
        KV_TRY(prepareOne(m_writeText, m_to, "UPDATE NODE SET TXT = ?1 WHERE ID = ?2"));
        KV_TRY(prepareOne(m_shift, m_to, "UPDATE NODE SET Idx = Idx + 1 WHERE ParentID = ?1 AND Idx >= ?2"));
        return {};
    }

    Result<QList<qint64>> children(qint64 parentId) {
        m_readChildren.reset();
        m_readChildren.bind(1, parentId);
        return m_readChildren.int64Column();
    }

    // Makes room at `idx` among the children of `parentId`.
    Status openGap(qint64 parentId, int idx) {
        m_shift.reset();
        m_shift.bind(1, parentId).bind(2, idx);
        return m_shift.run();
    }

    // Copies the source row `id` as a new child of `parentId` at `idx`, with its attachments and
    // its links rewritten as far as the maps know them; nullopt when the source has no such row.
    Result<std::optional<qint64>> copyNode(qint64 id, qint64 parentId, int idx, QList<LateNote>& late) {
        using namespace exchange;
        m_readNode.reset();
        m_readNode.bind(1, id);
        auto row = m_readNode.step();
        if (!row)
            return row.error();
        if (!*row)
            return std::optional<qint64>();
        m_writeNode.reset();
        m_writeNode.bind(1, parentId).bind(2, idx);
        const int typ = 2 + nodefield::Typ, expanded = 2 + nodefield::Expanded, name = 2 + nodefield::Name,
                  icon = 2 + nodefield::Icon, dateTime = 2 + nodefield::DateTime, txt = 2 + nodefield::Txt;
        m_writeNode.bind(3, m_readNode.int64(typ)).bind(4, m_readNode.int64(expanded) != 0);
        m_writeNode.bind(5, m_readNode.text(name));
        m_writeNode.bind(6, m_readNode.isNull(icon) ? qint64(-1) : m_readNode.int64(icon));
        copyValue(m_readNode, dateTime, m_writeNode, 7, FieldType::Real);
        const QByteArray text = m_readNode.blob(txt);
        copyValue(m_readNode, txt, m_writeNode, 8, FieldType::Blob);
        KV_TRY(m_writeNode.run());
        const qint64 newId = m_to.lastInsertId();
        m_nodeMap.insert(id, newId);

        QHash<qint64, qint64> attachMap;
        KV_TRY(copyAttachments(id, newId, attachMap));
        const exchange::RewrittenNote rewritten = rewriteLinks(text, attachMap);
        if (rewritten.unresolvedNodeLinks) {
            late.append({id, newId});
            m_lateAttachMaps.insert(id, attachMap);
        }
        if (rewritten.blob)
            KV_TRY(writeText(newId, *rewritten.blob));
        return std::optional<qint64>(newId);
    }

    // Rewrites a note copied before the notes it links to, from its source text with the maps
    // now complete.
    Status finishLinks(const LateNote& note) {
        m_readText.reset();
        m_readText.bind(1, note.sourceId);
        auto row = m_readText.step();
        if (!row)
            return row.error();
        if (!*row)
            return {};
        const exchange::RewrittenNote rewritten =
            rewriteLinks(m_readText.blob(0), m_lateAttachMaps.value(note.sourceId));
        if (rewritten.blob)
            KV_TRY(writeText(note.newId, *rewritten.blob));
        return {};
    }

    const QHash<qint64, qint64>& nodeMap() const { return m_nodeMap; }
    int attachments() const { return m_attachments; }

private:
    static Status prepareOne(SqliteStatement& stmt, SqliteDatabase& db, const std::string& sql) {
        auto prepared = db.prepare(sql);
        if (!prepared)
            return prepared.error();
        stmt = std::move(*prepared);
        return {};
    }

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

    // A note text that cannot be read is copied as it is: its links stay, nothing is lost.
    exchange::RewrittenNote rewriteLinks(const QByteArray& text, const QHash<qint64, qint64>& attachMap) {
        auto rewritten = exchange::rewriteNoteLinks(text, {&m_nodeMap, &attachMap});
        return rewritten ? *rewritten : exchange::RewrittenNote{};
    }

    Status writeText(qint64 id, const QByteArray& blob) {
        m_writeText.reset();
        m_writeText.bindBlob(1, blob).bind(2, id);
        return m_writeText.run();
    }

    SqliteDatabase& m_from;
    SqliteDatabase& m_to;
    SqliteStatement m_readNode, m_readText, m_readChildren, m_readAttach;
    SqliteStatement m_writeNode, m_writeAttach, m_setFolder, m_writeText, m_shift;
    QHash<qint64, qint64> m_nodeMap;
    QHash<qint64, QHash<qint64, qint64>> m_lateAttachMaps;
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
    auto topIds = rows.children(RootNodeId);
    if (!topIds)
        return topIds.error();

    KvrImportResult result;
    QList<LateNote> late;
    std::unique_ptr<SqliteTransaction> batch;
    int inBatch = 0;
    int copied = 0;
    QSet<qint64> seen;  // a loop in a damaged source ends where it closes
    const auto commitBatch = [&]() -> Status {
        inBatch = 0;
        return batch ? std::exchange(batch, nullptr)->commit() : Status{};
    };
    const auto copyBranch = [&](qint64 topId, int topIdx) -> Status {
        std::vector<std::tuple<qint64, qint64, int>> pending{{topId, slot->parentId, topIdx}};
        while (!pending.empty()) {
            const auto [id, parent, idx] = pending.back();
            pending.pop_back();
            if (seen.contains(id))
                continue;
            seen.insert(id);
            if (progress.isCancelled())
                return cancelledError();
            if (!batch) {
                batch = std::make_unique<SqliteTransaction>(to);
                KV_TRY(batch->started());
            }
            if (id == topId)
                KV_TRY(rows.openGap(parent, idx));
            auto newId = rows.copyNode(id, parent, idx, late);
            if (!newId)
                return newId.error();
            if (!*newId)
                continue;
            if (id == topId)
                result.tops.append(**newId);
            progress.setPosition(++copied);
            if (++inBatch >= kBatchNodes)
                KV_TRY(commitBatch());
            auto children = rows.children(id);
            if (!children)
                return children.error();
            for (qsizetype i = children->size() - 1; i >= 0; --i)
                pending.emplace_back(children->at(i), **newId, int(i));
        }
        return {};
    };

    Status status;
    for (qint64 top : *topIds) {
        status = copyBranch(top, slot->position + int(result.tops.size()));
        if (!status)
            break;
    }
    if (status || status.error().code == Cancelled) {
        if (Status committed = commitBatch(); status && !committed)
            status = committed;
    } else {
        batch.reset();
    }
    // Notes written before the notes they link to get their links now.
    if (status) {
        SqliteTransaction lateBatch(to);
        status = lateBatch.started();
        for (qsizetype i = 0; status && i < late.size(); ++i) {
            if (progress.isCancelled()) {
                status = cancelledError();
                break;
            }
            status = rows.finishLinks(late[i]);
            progress.setPosition(*rowCount + i + 1);
        }
        if (status || status.error().code == Cancelled)
            if (Status committed = lateBatch.commit(); status && !committed)
                status = committed;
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
    result.nodeMap = rows.nodeMap();
    result.attachments = rows.attachments();
    return result;
}

}  // namespace kv
