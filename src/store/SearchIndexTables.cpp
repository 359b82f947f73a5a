/*
 * Keeps an FTS5 search index of NODE and ATTACH inside the same SQLite file. attachIndex creates
 * the KvSearchIndex, KvSearchPending and KvSearchState tables when they are absent or from another
 * version, then installs temporary triggers that queue changed node IDs in KvSearchPending.
 * indexNextRows builds the index in batches ordered by ID and records its progress in
 * KvSearchState, while flushPendingRows re-indexes the queued IDs and empties the queue. Both
 * rewrite rows through IndexRowWriter, which takes a note's plain text from the process-wide
 * extractor and so fails without one.
 */
#include "store/SearchIndexTables.h"

#include "store/SqliteDatabase.h"
#include "store/SqliteTransaction.h"

#include <atomic>

namespace kv::searchindex {
namespace {

// An atomic function pointer, so that it can be installed from one thread and read from another;
// each batch loads it once and uses that one throughout.
std::atomic<NoteTextExtractor> g_extractor{nullptr};

// The folded columns are what FTS5 matches; the engine is told not to fold again, so that a
// phrase matches exactly where the folded text holds it. Text keeps the note's plain text.
constexpr const char* kCreateIndex =
    "CREATE VIRTUAL TABLE KvSearchIndex USING fts5(Name, Body, Attach, Text UNINDEXED, "
    "tokenize = 'trigram case_sensitive 1')";
constexpr const char* kCreateState =
    "CREATE TABLE KvSearchState (Version INTEGER NOT NULL, Complete INTEGER NOT NULL, LastId INTEGER NOT NULL)";

constexpr const char* kCreatePending = "CREATE TABLE KvSearchPending (ID INTEGER PRIMARY KEY)";

// The triggers of this connection note which rows of the index are out of date, in the same
// transaction as the change; the index itself is brought up to date before it answers
// (flushPendingRows), so that saving a note neither reads it again nor writes the index. They
// live in the temporary schema: a file never carries them.
#define KV_PENDING(id) "INSERT OR IGNORE INTO KvSearchPending (ID) VALUES (" id ");"
// INSERT OR IGNORE against the primary key collapses repeated changes to one node into one pending
// row.
constexpr const char* kTriggers[] = {
    "CREATE TEMP TRIGGER IF NOT EXISTS KvSearchNodeAdded AFTER INSERT ON main.NODE BEGIN " KV_PENDING("NEW.ID") " END",
    "CREATE TEMP TRIGGER IF NOT EXISTS KvSearchNodeChanged AFTER UPDATE OF NAME, TYP, TXT ON main.NODE "
    "BEGIN " KV_PENDING("NEW.ID") " END",
    "CREATE TEMP TRIGGER IF NOT EXISTS KvSearchNodeDeleted AFTER DELETE ON main.NODE BEGIN " KV_PENDING(
        "OLD.ID") " END",
    "CREATE TEMP TRIGGER IF NOT EXISTS KvSearchAttachAdded AFTER INSERT ON main.ATTACH BEGIN " KV_PENDING(
        "NEW.ParentID") " END",
    "CREATE TEMP TRIGGER IF NOT EXISTS KvSearchAttachChanged AFTER UPDATE OF NAME, ParentID ON main.ATTACH "
    "BEGIN " KV_PENDING("OLD.ParentID") KV_PENDING("NEW.ParentID") " END",
    "CREATE TEMP TRIGGER IF NOT EXISTS KvSearchAttachDeleted AFTER DELETE ON main.ATTACH BEGIN " KV_PENDING(
        "OLD.ParentID") " END",
};
#undef KV_PENDING

// Used before creating the tables, so leftovers of an older or partial index never clash with the
// new ones.
Status dropIndexTables(SqliteDatabase& db) {
    KV_TRY(db.exec("DROP TABLE IF EXISTS KvSearchIndex"));
    KV_TRY(db.exec("DROP TABLE IF EXISTS KvSearchPending"));
    return db.exec("DROP TABLE IF EXISTS KvSearchState");
}

// LastId goes back to 0 as well, so the next build starts again from the first NODE ID.
Status markIncomplete(SqliteDatabase& db) {
    // Only a change is written: opening a file whose index waits already changes nothing.
    return db.exec("UPDATE KvSearchState SET Complete = 0, LastId = 0 WHERE Complete <> 0 OR LastId <> 0");
}

}  // namespace

void setNoteTextExtractor(NoteTextExtractor extractor) {
    g_extractor.store(extractor);
}

NoteTextExtractor noteTextExtractor() {
    return g_extractor.load();
}

QString foldForIndex(const QString& text) {
    return text.toCaseFolded();
}

bool isIndexTable(const QString& name) {
    return name.startsWith(QLatin1String("KvSearch"), Qt::CaseInsensitive);
}

// A static local is initialised once, on the first call, even when several threads make it; a
// throwaway in-memory connection tries the same tokenizer that kCreateIndex uses.
bool trigramAvailable() {
    static const bool available = [] {
        SqliteDatabase probe;
        if (!probe.open(QStringLiteral(":memory:"), SqliteDatabase::Access::ReadWriteCreate))
            return false;
        return bool(probe.exec("CREATE VIRTUAL TABLE probe USING fts5(t, tokenize = 'trigram case_sensitive 1')"));
    }();
    return available;
}

Result<IndexState> readIndexState(SqliteDatabase& db) {
    IndexState state;
    // All three tables are needed; with any of them missing the default state (not present) is
    // returned.
    if (!db.tableExists("KvSearchState") || !db.tableExists("KvSearchIndex") || !db.tableExists("KvSearchPending"))
        return state;
    auto stmt = db.prepare("SELECT Version, Complete, LastId FROM KvSearchState");
    if (!stmt)
        return stmt.error();
    auto row = stmt->step();
    if (!row)
        return row.error();
    // No row in KvSearchState counts as no index too, and attachIndex then rebuilds it from
    // scratch.
    if (!*row || stmt->int64(0) != kIndexVersion)
        return state;  // an older index counts as none
    state.present = true;
    state.complete = stmt->int64(1) != 0;
    state.lastId = stmt->int64(2);
    auto pending = db.queryInt("SELECT count(*) FROM KvSearchPending", 0);
    if (!pending)
        return pending.error();
    state.pendingRows = *pending;
    return state;
}

Status attachIndex(SqliteDatabase& db) {
    // Without the tokenizer this connection installs no triggers, so changes made now would leave
    // an existing index stale.
    if (!trigramAvailable()) {
        // Nothing keeps an index made elsewhere in step here: it must be rebuilt later.
        if (db.tableExists("KvSearchState"))
            return markIncomplete(db);
        return {};
    }
    auto state = readIndexState(db);
    if (!state)
        return state.error();
    if (!state->present) {
        // Dropping and creating happen in one transaction, so a failure part-way leaves no
        // half-made set of tables.
        SqliteTransaction tx(db);
        KV_TRY(tx.started());
        KV_TRY(dropIndexTables(db));
        KV_TRY(db.exec(kCreateIndex));
        KV_TRY(db.exec(kCreatePending));
        KV_TRY(db.exec(kCreateState));
        // A file without nodes is indexed completely by an empty index.
        auto nodes = db.queryInt("SELECT count(*) FROM NODE", 0);
        if (!nodes)
            return nodes.error();
        KV_TRY(db.run("INSERT INTO KvSearchState (Version, Complete, LastId) VALUES (?1, ?2, 0)", kIndexVersion,
                      *nodes == 0));
        KV_TRY(tx.commit());
    }
    // The triggers live in the temporary schema and vanish with the connection, so each open
    // creates them again; IF NOT EXISTS makes a second call on the same connection harmless.
    for (const char* trigger : kTriggers)
        KV_TRY(db.exec(trigger));
    return {};
}

// Clearing the index, the queue and the progress happens in one transaction, so no reader sees an
// empty index that still claims to be complete.
Status resetIndex(SqliteDatabase& db) {
    SqliteTransaction tx(db);
    KV_TRY(tx.started());
    KV_TRY(db.exec("DELETE FROM KvSearchIndex"));
    KV_TRY(db.exec("DELETE FROM KvSearchPending"));
    KV_TRY(markIncomplete(db));
    return tx.commit();
}

namespace {

// Writes the index row of NODE row `id` as the node is now (none when it is gone).
class IndexRowWriter {
public:
    explicit IndexRowWriter(SqliteDatabase& db) : m_db(db) {}

    // All four statements are prepared before any of them is kept, so a writer holds either every
    // statement or none.
    Status prepare() {
        auto node = m_db.prepare("SELECT NAME, TYP, TXT FROM NODE WHERE ID = ?1");
        auto names = m_db.prepare("SELECT group_concat(NAME, char(10)) FROM ATTACH WHERE ParentID = ?1");
        auto remove = m_db.prepare("DELETE FROM KvSearchIndex WHERE rowid = ?1");
        auto insert =
            m_db.prepare("INSERT INTO KvSearchIndex (rowid, Name, Body, Attach, Text) VALUES (?1, ?2, ?3, ?4, ?5)");
        for (auto* stmt : {&node, &names, &remove, &insert})
            if (!*stmt)
                return stmt->error();
        m_node = std::move(*node);
        m_names = std::move(*names);
        m_remove = std::move(*remove);
        m_insert = std::move(*insert);
        return {};
    }

    // The old index row is removed first, so a node that no longer exists ends with no row, and an
    // existing node never gets two.
    Status write(qint64 id, NoteTextExtractor extractor) {
        m_remove.reset();
        m_remove.bind(1, id);
        KV_TRY(m_remove.run());
        m_node.reset();
        m_node.bind(1, id);
        auto row = m_node.step();
        if (!row)
            return row.error();
        if (!*row)
            return {};
        m_insert.reset();
        m_insert.bind(1, id).bind(2, foldForIndex(m_node.text(0)));
        // Only TYP 1 nodes have a body and attachment names indexed; every other node is indexed
        // by its title alone, with NULL in the other three columns.
        if (m_node.int64(1) == 1) {
            const QByteArray blob = m_node.isNull(2) ? QByteArray() : m_node.blob(2);
            // A NULL or empty blob skips the extractor and indexes an empty text.
            const QString text = blob.isEmpty() ? QString() : extractor(blob);
            m_names.reset();
            m_names.bind(1, id);
            auto named = m_names.step();
            if (!named)
                return named.error();
            // group_concat joins the attachment names with newlines; a note without attachments
            // yields NULL, which text() turns into a null string.
            m_insert.bind(3, foldForIndex(text)).bind(4, foldForIndex(m_names.text(0))).bind(5, text);
        } else {
            m_insert.bindNull(3).bindNull(4).bindNull(5);
        }
        // Resetting ends the read of the NODE row before the index is written.
        m_node.reset();
        return m_insert.run();
    }

private:
    SqliteDatabase& m_db;
    SqliteStatement m_node, m_names, m_remove, m_insert;
};

}  // namespace

Result<IndexState> indexNextRows(SqliteDatabase& db, int maxRows) {
    const NoteTextExtractor extractor = g_extractor.load();
    if (!extractor)
        return makeError(Failed, QStringLiteral("notes cannot be read for the search index"));
    auto state = readIndexState(db);
    if (!state)
        return state.error();
    if (!state->present)
        return makeError(NotFound, QStringLiteral("the file has no search index"));
    if (state->complete)
        return *state;

    SqliteTransaction tx(db);
    KV_TRY(tx.started());
    IndexRowWriter writer(db);
    KV_TRY(writer.prepare());
    auto rows = db.prepare("SELECT ID FROM NODE WHERE ID > ?1 ORDER BY ID LIMIT ?2");
    if (!rows)
        return rows.error();
    // LastId is the last ID already written, so the batch starts just after it; IDs need not be
    // contiguous.
    rows->bind(1, state->lastId).bind(2, maxRows);
    auto ids = rows->int64Column();
    if (!ids)
        return ids.error();
    for (qint64 id : *ids) {
        KV_TRY(writer.write(id, extractor));
        // Advanced per row, so the stored LastId is always the last row actually written.
        state->lastId = id;
    }
    // A short batch means NODE has run out. Example with maxRows 100 and exactly 100 rows left:
    // this batch writes all of them and stays incomplete, and the next call reads no IDs and marks
    // the index complete.
    state->complete = ids->size() < maxRows;
    KV_TRY(db.run("UPDATE KvSearchState SET Complete = ?1, LastId = ?2", state->complete, state->lastId));
    KV_TRY(tx.commit());
    return *state;
}

Status flushPendingRows(SqliteDatabase& db) {
    const NoteTextExtractor extractor = g_extractor.load();
    if (!extractor)
        return makeError(Failed, QStringLiteral("notes cannot be read for the search index"));
    auto pending = db.prepare("SELECT ID FROM KvSearchPending ORDER BY ID");
    if (!pending)
        return pending.error();
    auto ids = pending->int64Column();
    if (!ids)
        return ids.error();
    // Nothing queued means no transaction is opened and nothing is written.
    if (ids->isEmpty())
        return {};
    SqliteTransaction tx(db);
    KV_TRY(tx.started());
    IndexRowWriter writer(db);
    KV_TRY(writer.prepare());
    for (qint64 id : *ids)
        KV_TRY(writer.write(id, extractor));
    // The queue is emptied only after every queued row has been written, in the same transaction
    // as those writes.
    KV_TRY(db.exec("DELETE FROM KvSearchPending"));
    return tx.commit();
}

}  // namespace kv::searchindex
