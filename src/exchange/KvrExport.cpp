/*
 * Copies chosen branches of the open knowledge base into a new file, keeping every node and
 * attachment id. run refuses the open file as target, removes any old file at the path, opens the
 * new one with the given password, reduces the list with topsOf and walks each top's branch depth
 * first. RowWriter's prepared statements read a row from the source and insert it with the same id
 * into the target. Writes go through one NodeBatch: on a cancel it is committed, on any other
 * failure rolled back, and once opened the target is closed either way.
 */
#include "exchange/KvrExport.h"

#include "exchange/ExchangeRows.h"
#include "store/KnowledgeBase.h"
#include "store/KnowledgeBaseCopy.h"
#include "store/Progress.h"
#include "store/SqliteDatabase.h"
#include "tree/NodeStore.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <memory>
#include <utility>
#include <vector>

namespace kv {
namespace {

// The prepared statements of one export: node rows and attachment rows, read from the source
// and written to the new file with their ids.
class RowWriter {
public:
    RowWriter(SqliteDatabase& from, SqliteDatabase& to) : m_from(from), m_to(to) {}

    // copyNode reads the copied fields from column 2 on and binds them from ?3 on, after the id
    // and parent at ?1 and ?2, so the order of nodeFields must match the insert's column list from
    // Idx on; attachments follow the same scheme.
    Status prepare() {
        using namespace exchange;
        auto nodeColumns = sourceColumns(m_from, "NODE", nodeFields());
        if (!nodeColumns)
            return nodeColumns.error();
        auto attachColumns = sourceColumns(m_from, "ATTACH", attachFields());
        if (!attachColumns)
            return attachColumns.error();
        KV_TRY(prepareInto(m_readNode, m_from, "SELECT " + *nodeColumns + " FROM NODE WHERE ID = ?1"));
        // Ordered by Idx and then ID, so siblings with equal Idx still come in a fixed order.
        KV_TRY(prepareInto(m_readChildren, m_from, "SELECT ID FROM NODE WHERE ParentID = ?1 ORDER BY Idx, ID"));
        KV_TRY(prepareInto(m_readAttach, m_from,
                           "SELECT " + *attachColumns + " FROM ATTACH WHERE ParentID = ?1 ORDER BY ID"));
        KV_TRY(prepareInto(m_writeNode, m_to,
                           "INSERT INTO NODE (ID, ParentID, Idx, TYP, Expanded, NAME, Icon, DateTime, CurrentFolder, "
                           "TXT) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"));
        KV_TRY(prepareInto(m_writeAttach, m_to,
                           "INSERT INTO ATTACH (ID, ParentID, ParentFolder, TYP, NAME, FSize, Attribute, Modifed, "
                           "FILE, THUMB, NOTE) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)"));
        return {};
    }

    // Copies the row of `id` below `parentId` at `idx` (the source's own Idx when nullopt) with
    // its attachments; false when the source has no such row.
    Result<bool> copyNode(qint64 id, qint64 parentId, std::optional<int> idx, KvrExportResult& counts) {
        using namespace exchange;
        // The statements are reused for every node, so each call resets before binding.
        m_readNode.reset();
        m_readNode.bind(1, id);
        auto row = m_readNode.step();
        if (!row)
            return row.error();
        if (!*row)
            return false;
        m_writeNode.reset();
        m_writeNode.bind(1, id).bind(2, parentId);
        const QList<CopiedField>& fields = nodeFields();
        for (int f = 0; f < fields.size(); ++f)
            copyValue(m_readNode, 2 + f, m_writeNode, 3 + f, fields[f].type);
        // The source's Idx was already bound with the other fields; a top overwrites it, e.g. the
        // second top gets Idx 1 in the new file.
        if (idx)
            m_writeNode.bind(3 + nodefield::Idx, *idx);
        KV_TRY(m_writeNode.run());
        ++counts.nodes;

        m_readAttach.reset();
        m_readAttach.bind(1, id);
        const QList<CopiedField>& attach = attachFields();
        for (;;) {
            auto more = m_readAttach.step();
            if (!more)
                return more.error();
            if (!*more)
                break;
            m_writeAttach.reset();
            // The attachment keeps its own id, and its parent is the node's id, unchanged because
            // ids are kept.
            m_writeAttach.bind(1, m_readAttach.int64(0)).bind(2, id);
            for (int f = 0; f < attach.size(); ++f)
                copyValue(m_readAttach, 2 + f, m_writeAttach, 3 + f, attach[f].type);
            KV_TRY(m_writeAttach.run());
            ++counts.attachments;
        }
        return true;
    }

    Result<QList<qint64>> children(qint64 parentId) {
        m_readChildren.reset();
        m_readChildren.bind(1, parentId);
        return m_readChildren.int64Column();
    }

private:
    SqliteDatabase& m_from;
    SqliteDatabase& m_to;
    SqliteStatement m_readNode, m_readChildren, m_readAttach, m_writeNode, m_writeAttach;
};

}  // namespace

bool isSameFile(const QString& a, const QString& b) {
    const QFileInfo first(a), second(b);
    if (!first.exists() || !second.exists())
        return first.absoluteFilePath() == second.absoluteFilePath();
    return first.canonicalFilePath() == second.canonicalFilePath();
}

KvrExport::KvrExport(KnowledgeBase& source) : m_source(source) {}

Result<QList<qint64>> KvrExport::topsOf(KnowledgeBase& kb, const QList<qint64>& ids) {
    // The root means the whole tree, so the other ids are dropped.
    if (ids.contains(RootNodeId))
        return QList<qint64>{RootNodeId};
    const QSet<qint64> chosen(ids.begin(), ids.end());
    NodeStore store(kb);
    QList<qint64> tops;
    for (qint64 id : ids) {
        auto chain = store.ancestorChain(id);
        if (!chain)
            return chain.error();
        bool below = false;
        // Starts past the chain's first entry; with the list {5, 9} and 5 an ancestor of 9, only 5
        // stays a top.
        for (qsizetype i = 1; i < chain->size() && !below; ++i)
            below = chosen.contains(chain->at(i));
        // An id listed twice is kept once.
        if (!below && !tops.contains(id))
            tops.append(id);
    }
    return tops;
}

Result<KvrExportResult> KvrExport::run(const QList<qint64>& exportList, const QString& path,
                                       const NewPassword& password) {
    if (!m_source.isOpen())
        return makeError(InvalidArgument, QStringLiteral("No knowledge base is open."));
    // Checked before anything else because the next steps delete the file at `path`.
    if (isSameFile(path, m_source.path()))
        return makeError(InvalidArgument, QStringLiteral("%1 is the open knowledge base.").arg(path)).withPath(path);
    auto tops = topsOf(m_source, exportList);
    if (!tops)
        return tops.error();
    Progress& progress = m_progress ? *m_progress : noProgress();
    progress.startItem(path);
    progress.setMarquee(true);

    // The dialog asked before an old file is replaced: it goes, with a journal it may have left.
    if (QFileInfo::exists(path)) {
        if (QFileInfo(path).isDir() || !QFile::remove(path))
            return makeError(CannotOpen, KnowledgeBase::cannotOpenMessage(
                                             path, CannotOpen, QStringLiteral("the file cannot be replaced")))
                .withPath(path);
        // Removed so that a journal of the old file is not found beside the new one.
        RemoveCopy(path + QStringLiteral("-journal"));
    }
    KnowledgeBase target;
    OpenPrompts prompts;
    // Any request for a new password is answered with `password`; the prompt text is ignored.
    prompts.askNewPassword = [&](const QString&) { return std::optional<NewPassword>(password); };
    KV_TRY(target.OpenKnowledgeBase(path, prompts));

    RowWriter writer(m_source.database({}), target.database({}));
    KV_TRY(writer.prepare());

    KvrExportResult counts;
    exchange::NodeBatch batch(target.database({}));
    // Copies one node and then its branch, depth first, each node whole within one transaction.
    const auto copyBranch = [&](qint64 topId, qint64 parentId, std::optional<int> idx) -> Status {
        // Last first: children are pushed in reverse, so for children [a, b, c] a is copied next,
        // giving depth-first display order.
        std::vector<std::pair<qint64, qint64>> pending;  // (id, parent) still to copy, last first
        QSet<qint64> copied;                             // a loop in a damaged file ends here
        bool top = true;
        pending.emplace_back(topId, parentId);
        while (!pending.empty()) {
            const auto [id, parent] = pending.back();
            pending.pop_back();
            if (copied.contains(id))
                continue;
            copied.insert(id);
            // The root has no row of its own: only its children are pushed, each under RootNodeId.
            if (id != RootNodeId) {
                if (progress.isCancelled())
                    return makeError(Cancelled, QStringLiteral("The export was cancelled."));
                KV_TRY(batch.begin());
                // Only the first node copied gets `idx`; everything below keeps its source Idx.
                auto done = writer.copyNode(id, parent, top ? idx : std::nullopt, counts);
                if (!done)
                    return done.error();
                top = false;
                // A missing row is skipped with its whole branch, since its children are never
                // fetched.
                if (!*done)
                    continue;
                progress.setPosition(counts.nodes);
                KV_TRY(batch.nodeDone());
            }
            auto children = writer.children(id);
            if (!children)
                return children.error();
            for (qsizetype i = children->size() - 1; i >= 0; --i)
                pending.emplace_back(children->at(i), id);
        }
        return {};
    };

    Status copied;
    int nextTop = 0;
    for (qint64 id : *tops) {
        // topsOf returns the root only alone, so this copies the whole tree with its own places.
        if (id == RootNodeId) {
            copied = copyBranch(RootNodeId, RootNodeId, std::nullopt);
            break;
        }
        const int before = counts.nodes;
        copied = copyBranch(id, RootNodeId, nextTop);
        if (!copied)
            break;
        // Only a top that was copied takes a place, so the list {5, missing 99, 7} gives 5 and 7
        // the places 0 and 1.
        if (counts.nodes > before)
            ++nextTop;
    }
    // What was copied before a cancel stays; a failure drops the node it happened in, with the
    // rest of its batch, so that no node is left half written.
    const bool keep = copied || copied.error().code == Cancelled;
    if (!keep)
        batch.rollback();
    else if (Status committed = batch.commit(); !committed)
        copied = committed;
    // An error from writing FocusID replaces the status only when there was no earlier error.
    if (keep)
        if (Status focus = target.WriteInfo(QStringLiteral("FocusID"), QStringLiteral("0")); copied && !focus)
            copied = focus;
    // Closed also after a failure; an error from the copy is returned ahead of one from closing.
    Status closed = target.CloseKnowledgeBase();
    if (!copied)
        return copied.error();
    if (!closed)
        return closed.error();
    return counts;
}

}  // namespace kv
