/*
 * Runs a search in batches that can be resumed and cancelled. start decides whether the text the
 * index stores can replace the note blobs (m_indexText) and whether the FTS5 match can also narrow
 * the rows (m_useIndex), and, unless the whole base is searched, queues the selected nodes and
 * their descendants. nextBatch then returns up to a limit of hits through wholeBatch, which walks
 * rows by ID and remembers the last one, or queueBatch, which pops the queue. Both pass rows to
 * examine and testRow, and call tick for progress and cancellation.
 */
#include "search/SearchEngine.h"

#include "search/NoteSearchText.h"
#include "search/SearchRows.h"
#include "store/SearchIndexTables.h"

#include <QHash>

#include <limits>

namespace kv::search {
namespace {

// Below three characters the trigram index has nothing to offer.
bool indexCanAnswer(const QString& text) {
    // Low surrogates are skipped so a character outside the BMP counts once: "a😀b" is four UTF-16
    // units but three code points, enough for the index.
    int codePoints = 0;
    for (auto it = text.cbegin(); it != text.cend(); ++it)
        if (!it->isLowSurrogate())
            ++codePoints;
    return codePoints >= 3;
}

// The FTS5 query: the folded text as one phrase in the columns of the checked options.
QString indexQuery(const QString& text, const SearchOptions& options) {
    QStringList columns;
    if (options.titles)
        columns << QStringLiteral("Name");
    if (options.texts)
        columns << QStringLiteral("Body");
    if (options.attachments)
        columns << QStringLiteral("Attach");
    QString phrase = searchindex::foldForIndex(text);
    // Doubling a quote escapes it inside the FTS5 string: the phrase ab"c with titles and texts
    // checked becomes {Name Body} : "ab""c".
    phrase.replace(u'"', QStringLiteral("\"\""));
    return QStringLiteral("{%1} : \"%2\"").arg(columns.join(u' '), phrase);
}

}  // namespace

struct SearchEngine::Rows {
    SqliteStatement attachNames;
};

SearchEngine::SearchEngine(KnowledgeBase& kb) : m_kb(kb), m_rows(std::make_unique<Rows>()) {}

SearchEngine::~SearchEngine() = default;

void SearchEngine::setProgressHandler(std::function<void(qint64, qint64)> handler) {
    m_progress = std::move(handler);
}

bool SearchEngine::indexSupported() {
    return searchindex::trigramAvailable();
}

bool SearchEngine::indexReady(KnowledgeBase& kb) {
    if (!kb.isOpen() || !searchindex::trigramAvailable())
        return false;
    SqliteDatabase& db = SearchRows::db(kb);
    auto state = searchindex::readIndexState(db);
    if (!state || !state->complete)
        return false;
    // A read-only file answers as it is; a writable one notes its changes through the triggers
    // of its connection and indexes them again before it answers.
    if (kb.isReadOnly())
        return state->pendingRows == 0;
    // The temp trigger lookup checks that this very connection records changes; a connection
    // without it would leave edits unindexed, so the index is not trusted.
    return searchindex::noteTextExtractor() &&
           db.queryInt("SELECT count(*) FROM temp.sqlite_master WHERE name = 'KvSearchNodeAdded'", 0).valueOr(0) > 0;
}

Status SearchEngine::start(const QString& text, const SearchOptions& options, const QList<qint64>& selectedIds) {
    m_text = text;
    m_options = options;
    m_cancelled = false;
    m_resume.reset();
    m_reachedEnd = false;
    m_queue.clear();
    m_candidates.clear();
    m_queueDone = 0;
    // A fresh Rows drops the attachment statement prepared for the previous search.
    m_rows = std::make_unique<Rows>();
    // A complete index answers every search with the notes' plain texts it keeps; from three
    // characters on it also names the candidates.
    m_indexText = m_method == SearchMethod::Automatic && options.searchesSomething() && indexReady(m_kb);
    // Rows noted as changed are indexed before the search; if that fails the search falls back to
    // reading note blobs instead of failing.
    if (m_indexText && !m_kb.isReadOnly())
        m_indexText = bool(searchindex::flushPendingRows(SearchRows::db(m_kb)));
    // Below three code points the index still supplies note texts, but every row is examined
    // rather than only the matching ones.
    m_useIndex = m_indexText && indexCanAnswer(text);
    m_started = true;
    // A whole-base search builds no queue or candidate set; wholeBatch applies the MATCH in its
    // own query.
    if (options.wholeBase)
        return {};
    KV_TRY(buildQueue(selectedIds));
    // The candidates are the rowids matching the phrase; queueBatch reads only those rows. An
    // empty queue skips the query.
    if (m_useIndex && !m_queue.isEmpty()) {
        auto stmt = SearchRows::db(m_kb).prepare("SELECT rowid FROM KvSearchIndex WHERE KvSearchIndex MATCH ?1");
        if (!stmt)
            return stmt.error();
        stmt->bind(1, indexQuery(text, options));
        auto ids = stmt->int64Column();
        if (!ids)
            return ids.error();
        m_candidates = QSet<qint64>(ids->cbegin(), ids->cend());
    }
    return {};
}

Status SearchEngine::buildQueue(const QList<qint64>& selectedIds) {
    // The whole tree in one read: children by parent, in their order.
    auto stmt = SearchRows::db(m_kb).prepare("SELECT ID, ParentID FROM NODE ORDER BY ParentID, Idx, ID");
    if (!stmt)
        return stmt.error();
    QHash<qint64, QList<qint64>> children;
    for (;;) {
        auto row = stmt->step();
        if (!row)
            return row.error();
        if (!*row)
            break;
        children[stmt->int64(1)].append(stmt->int64(0));
    }
    // The selected entries first, then the children of each, followed by their own descendants
    // in the same way. An entry reached twice (a selected node inside a selected branch) is
    // examined once.
    QSet<qint64> queued;
    auto enqueue = [&](qint64 id) {
        if (!queued.contains(id)) {
            queued.insert(id);
            m_queue.append(id);
        }
    };
    for (qint64 id : selectedIds)
        enqueue(id);
    // All children of a node are queued before any grandchildren of it, recursing to the tree's
    // depth. Selecting A, whose children are B and C, with D under B, queues A, B, C, D.
    std::function<void(qint64)> descend = [&](qint64 parent) {
        const QList<qint64> kids = children.value(parent);
        for (qint64 child : kids)
            enqueue(child);
        for (qint64 child : kids)
            descend(child);
    };
    for (qint64 id : selectedIds)
        descend(id);
    // Fixed here as the denominator of the progress for the whole search.
    m_queueTotal = m_queue.size();
    return {};
}

bool SearchEngine::hasMore() const {
    // False before start(); afterwards until the last row is read (whole base) or the queue is
    // empty.
    return m_started && (m_options.wholeBase ? !m_reachedEnd : !m_queue.isEmpty());
}

// Reports progress and returns false once m_cancelled is set, which makes the batch loops return
// the hits found so far.
bool SearchEngine::tick(qint64 value, qint64 maximum) {
    if (m_progress)
        m_progress(value, maximum);
    return !m_cancelled;
}

Result<std::optional<MatchPlace>> SearchEngine::testRow(qint64 id, const QString& name, int kind,
                                                        const QString* indexedText, const QByteArray* blob) {
    // Title, then text, then attachments: the first match decides, so a note matching by both
    // title and text is reported as a Title hit.
    const MatchOptions match = m_options.match;
    if (m_options.titles && !name.isEmpty() && textMatches(name, m_text, match))
        return std::optional<MatchPlace>(MatchPlace::Title);
    // Rows of any kind other than 1 (shown with the folder icon) are checked by name only.
    if (kind != 1)
        return std::optional<MatchPlace>();
    if (m_options.texts) {
        // The index's text when given, else the text extracted from the blob; a null blob gives
        // empty text.
        const QString text = indexedText ? *indexedText : noteSearchText(blob ? *blob : QByteArray());
        if (textMatches(text, m_text, match))
            return std::optional<MatchPlace>(MatchPlace::Text);
    }
    if (m_options.attachments) {
        // Every attachment row of the note, at every folder level.
        if (!m_rows->attachNames.isValid()) {
            auto stmt = SearchRows::db(m_kb).prepare("SELECT NAME FROM ATTACH WHERE ParentID = ?1 ORDER BY ID");
            if (!stmt)
                return stmt.error();
            m_rows->attachNames = std::move(*stmt);
        }
        SqliteStatement& names = m_rows->attachNames;
        names.reset();
        names.bind(1, id);
        for (;;) {
            auto row = names.step();
            if (!row)
                return row.error();
            if (!*row)
                break;
            if (textMatches(names.text(0), m_text, match))
                return std::optional<MatchPlace>(MatchPlace::Attachment);
        }
    }
    return std::optional<MatchPlace>();
}

Result<QList<SearchHit>> SearchEngine::nextBatch(int limit) {
    // Cleared at each call, so a cancel ends only the batch that was running.
    m_cancelled = false;
    if (!hasMore())
        return QList<SearchHit>();
    return m_options.wholeBase ? wholeBatch(limit) : queueBatch(limit);
}

namespace {

SearchHit hitOf(qint64 id, const QString& name, int kind, MatchPlace place) {
    return {id, name, kind == 1 ? HitIcon::Document : HitIcon::Folder, place};
}

}  // namespace

Status SearchEngine::examine(SqliteStatement& stmt, int first, qint64 id, QList<SearchHit>& hits) {
    const QString name = stmt.text(first);
    const int kind = int(stmt.int64(first + 1));
    Result<std::optional<MatchPlace>> hit = std::optional<MatchPlace>();
    if (m_indexText) {
        const QString text = stmt.text(first + 2);
        hit = testRow(id, name, kind, &text, nullptr);
    } else {
        // With texts unchecked no blob is read, which matters because the plain NODE query of
        // wholeBatch then has no third column.
        const QByteArray blob = m_options.texts ? stmt.blob(first + 2) : QByteArray();
        hit = testRow(id, name, kind, nullptr, &blob);
    }
    if (!hit)
        return hit.error();
    if (*hit)
        hits.append(hitOf(id, name, kind, **hit));
    return {};
}

Result<QList<SearchHit>> SearchEngine::wholeBatch(int limit) {
    SqliteDatabase& db = SearchRows::db(m_kb);
    QList<SearchHit> hits;
    // Resumes after the last row examined, or from the smallest qint64 so that ID > ?2 takes every
    // row.
    const qint64 after = m_resume.value_or(std::numeric_limits<qint64>::min());
    auto total = db.queryInt("SELECT count(*) FROM NODE", 0);
    if (!total)
        return total.error();
    // The rows at or below the resume point, counted up as rows are examined, for the progress.
    auto position = db.queryInt("SELECT count(*) FROM NODE WHERE ID <= ?1", 0, after);
    if (!position)
        return position.error();
    // CROSS JOIN keeps the index as the outer loop, so that its rows come in ID order.
    const char* sql =
        m_useIndex        ? "SELECT KvSearchIndex.rowid, NODE.NAME, NODE.TYP, KvSearchIndex.Text FROM KvSearchIndex "
                            "CROSS JOIN NODE ON NODE.ID = KvSearchIndex.rowid "
                            "WHERE KvSearchIndex MATCH ?1 AND KvSearchIndex.rowid > ?2 ORDER BY KvSearchIndex.rowid"
        : m_indexText     ? "SELECT KvSearchIndex.rowid, NODE.NAME, NODE.TYP, KvSearchIndex.Text FROM KvSearchIndex "
                            "CROSS JOIN NODE ON NODE.ID = KvSearchIndex.rowid "
                            "WHERE KvSearchIndex.rowid > ?2 ORDER BY KvSearchIndex.rowid"
        : m_options.texts ? "SELECT ID, NAME, TYP, TXT FROM NODE WHERE ID > ?2 ORDER BY ID"
                          : "SELECT ID, NAME, TYP FROM NODE WHERE ID > ?2 ORDER BY ID";
    // Only the MATCH query uses ?1; ?2 is bound in all four cases.
    auto stmt = db.prepare(sql);
    if (!stmt)
        return stmt.error();
    if (m_useIndex)
        stmt->bind(1, indexQuery(m_text, m_options));
    stmt->bind(2, after);
    while (hits.size() < limit) {
        // On cancel m_resume still holds the last row examined, so the next batch continues after
        // it.
        if (!tick(*position, *total))
            return hits;
        auto row = stmt->step();
        if (!row)
            return row.error();
        if (!*row) {
            m_resume.reset();
            m_reachedEnd = true;
            break;
        }
        const qint64 id = stmt->int64(0);
        // Set before examine: a row that fails with an error is passed over by the following
        // batch.
        m_resume = id;
        if (Status examined = examine(*stmt, 1, id, hits); !examined)
            return examined.error();
        ++*position;
    }
    return hits;
}

Result<QList<SearchHit>> SearchEngine::queueBatch(int limit) {
    SqliteDatabase& db = SearchRows::db(m_kb);
    QList<SearchHit> hits;
    auto stmt =
        db.prepare(m_indexText ? "SELECT NODE.NAME, NODE.TYP, KvSearchIndex.Text FROM KvSearchIndex "
                                 "CROSS JOIN NODE ON NODE.ID = KvSearchIndex.rowid WHERE KvSearchIndex.rowid = ?1"
                               : "SELECT NAME, TYP, TXT FROM NODE WHERE ID = ?1");
    if (!stmt)
        return stmt.error();
    while (!m_queue.isEmpty() && hits.size() < limit) {
        const qint64 id = m_queue.first();
        // Entries the index rules out are passed over without a row read; the progress still
        // shows now and then.
        const bool candidate = !m_useIndex || m_candidates.contains(id);
        // Ruled-out entries tick only when m_queueDone is a multiple of 1024 (0, 1024, 2048, …). A
        // cancel returns before the entry is removed, so the next batch tries it again.
        if ((candidate || m_queueDone % 1024 == 0) && !tick(m_queueDone, m_queueTotal))
            return hits;
        if (candidate) {
            stmt->reset();
            stmt->bind(1, id);
            auto row = stmt->step();
            if (!row)
                return row.error();
            // No row, which in index mode includes a node with no index row, yields no hit and no
            // error.
            if (*row)
                if (Status examined = examine(*stmt, 0, id, hits); !examined)
                    return examined.error();
        }
        m_queue.removeFirst();
        ++m_queueDone;
    }
    return hits;
}

}  // namespace kv::search
