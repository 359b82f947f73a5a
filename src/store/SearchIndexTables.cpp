#include "store/SearchIndexTables.h"

#include "store/SqliteDatabase.h"
#include "store/SqliteTransaction.h"
#include "store/StoreLog.h"

#include <sqlite3.h>

#include <atomic>

namespace kv::searchindex {
namespace {

std::atomic<NoteTextExtractor> g_extractor{nullptr};

// The folded columns are what FTS5 matches; the engine is told not to fold again, so that a
// phrase matches exactly where the folded text holds it. Text keeps the note's plain text.
constexpr const char* kCreateIndex =
    "CREATE VIRTUAL TABLE KvSearchIndex USING fts5(Name, Body, Attach, Text UNINDEXED, "
    "tokenize = 'trigram case_sensitive 1')";
constexpr const char* kCreateState =
    "CREATE TABLE KvSearchState (Version INTEGER NOT NULL, Complete INTEGER NOT NULL, LastId INTEGER NOT NULL)";

// The attachment names of a document, folded, one per line (all folder levels).
#define KV_ATTACH_NAMES(id) "kv_fold((SELECT group_concat(NAME, char(10)) FROM ATTACH WHERE ParentID = " id "))"

// The triggers of this connection. They live in the temporary schema: a file never carries
// them, so another program writing the file meets no unknown function.
constexpr const char* kTriggers[] = {
    "CREATE TEMP TRIGGER IF NOT EXISTS KvSearchNodeAdded AFTER INSERT ON main.NODE BEGIN "
    "INSERT INTO KvSearchIndex (rowid, Name, Body, Attach, Text) VALUES (NEW.ID, kv_fold(NEW.NAME), "
    "CASE WHEN NEW.TYP = 1 THEN kv_fold(kv_note_text(NEW.TXT)) END, "
    "CASE WHEN NEW.TYP = 1 THEN " KV_ATTACH_NAMES("NEW.ID") " END, "
    "CASE WHEN NEW.TYP = 1 THEN kv_note_text(NEW.TXT) END); END",

    "CREATE TEMP TRIGGER IF NOT EXISTS KvSearchNodeRenamed AFTER UPDATE OF NAME ON main.NODE BEGIN "
    "UPDATE KvSearchIndex SET Name = kv_fold(NEW.NAME) WHERE rowid = NEW.ID; END",

    "CREATE TEMP TRIGGER IF NOT EXISTS KvSearchNodeWritten AFTER UPDATE OF TXT, TYP ON main.NODE BEGIN "
    "UPDATE KvSearchIndex SET Body = CASE WHEN NEW.TYP = 1 THEN kv_fold(kv_note_text(NEW.TXT)) END, "
    "Attach = CASE WHEN NEW.TYP = 1 THEN " KV_ATTACH_NAMES("NEW.ID") " END, "
    "Text = CASE WHEN NEW.TYP = 1 THEN kv_note_text(NEW.TXT) END WHERE rowid = NEW.ID; END",

    "CREATE TEMP TRIGGER IF NOT EXISTS KvSearchNodeDeleted AFTER DELETE ON main.NODE BEGIN "
    "DELETE FROM KvSearchIndex WHERE rowid = OLD.ID; END",

    "CREATE TEMP TRIGGER IF NOT EXISTS KvSearchAttachAdded AFTER INSERT ON main.ATTACH BEGIN "
    "UPDATE KvSearchIndex SET Attach = " KV_ATTACH_NAMES("NEW.ParentID") " WHERE rowid = NEW.ParentID "
    "AND (SELECT TYP FROM NODE WHERE ID = NEW.ParentID) = 1; END",

    "CREATE TEMP TRIGGER IF NOT EXISTS KvSearchAttachChanged AFTER UPDATE OF NAME, ParentID ON main.ATTACH BEGIN "
    "UPDATE KvSearchIndex SET Attach = " KV_ATTACH_NAMES("OLD.ParentID") " WHERE rowid = OLD.ParentID "
    "AND (SELECT TYP FROM NODE WHERE ID = OLD.ParentID) = 1; "
    "UPDATE KvSearchIndex SET Attach = " KV_ATTACH_NAMES("NEW.ParentID") " WHERE rowid = NEW.ParentID "
    "AND (SELECT TYP FROM NODE WHERE ID = NEW.ParentID) = 1; END",

    "CREATE TEMP TRIGGER IF NOT EXISTS KvSearchAttachDeleted AFTER DELETE ON main.ATTACH BEGIN "
    "UPDATE KvSearchIndex SET Attach = " KV_ATTACH_NAMES("OLD.ParentID") " WHERE rowid = OLD.ParentID "
    "AND (SELECT TYP FROM NODE WHERE ID = OLD.ParentID) = 1; END",
};
#undef KV_ATTACH_NAMES

QString argText(sqlite3_value* value) {
    const auto* chars = static_cast<const char16_t*>(sqlite3_value_text16(value));
    if (!chars)
        return {};
    return QString::fromUtf16(chars, sqlite3_value_bytes16(value) / 2);
}

void resultText(sqlite3_context* context, const QString& text) {
    sqlite3_result_text16(context, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
}

void foldFunction(sqlite3_context* context, int, sqlite3_value** args) {
    if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    resultText(context, foldForIndex(argText(args[0])));
}

// A trigger asks for the same note's text twice (folded and as it is); the last answer is kept
// so that the note is read once.
void noteTextFunction(sqlite3_context* context, int, sqlite3_value** args) {
    thread_local QByteArray lastBlob;
    thread_local QString lastText;
    const NoteTextExtractor extractor = g_extractor.load();
    const auto* data = static_cast<const char*>(sqlite3_value_blob(args[0]));
    const QByteArray blob = QByteArray::fromRawData(data, data ? sqlite3_value_bytes(args[0]) : 0);
    if (blob.isEmpty() || !extractor) {
        resultText(context, QString());
        return;
    }
    if (blob != lastBlob) {
        lastText = extractor(blob);
        lastBlob = QByteArray(blob.constData(), blob.size());
    }
    resultText(context, lastText);
}

Status registerFunctions(SqliteDatabase& db) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    int rc =
        sqlite3_create_function_v2(db.handle(), "kv_fold", 1, flags, nullptr, foldFunction, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db.handle(), "kv_note_text", 1, flags, nullptr, noteTextFunction, nullptr,
                                        nullptr, nullptr);
    if (rc != SQLITE_OK)
        return sqliteError(db.handle(), rc, QStringLiteral("registering the search functions"));
    return {};
}

Status dropIndexTables(SqliteDatabase& db) {
    KV_TRY(db.exec("DROP TABLE IF EXISTS KvSearchIndex"));
    return db.exec("DROP TABLE IF EXISTS KvSearchState");
}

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
    if (!db.tableExists("KvSearchState") || !db.tableExists("KvSearchIndex"))
        return state;
    auto stmt = db.prepare("SELECT Version, Complete, LastId FROM KvSearchState");
    if (!stmt)
        return stmt.error();
    auto row = stmt->step();
    if (!row)
        return row.error();
    if (!*row || stmt->int64(0) != kIndexVersion)
        return state;  // an older index counts as none
    state.present = true;
    state.complete = stmt->int64(1) != 0;
    state.lastId = stmt->int64(2);
    return state;
}

Status attachIndex(SqliteDatabase& db) {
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
        SqliteTransaction tx(db);
        KV_TRY(tx.started());
        KV_TRY(dropIndexTables(db));
        KV_TRY(db.exec(kCreateIndex));
        KV_TRY(db.exec(kCreateState));
        // A file without nodes is indexed completely by an empty index.
        auto nodes = db.queryInt("SELECT count(*) FROM NODE", 0);
        if (!nodes)
            return nodes.error();
        KV_TRY(db.run("INSERT INTO KvSearchState (Version, Complete, LastId) VALUES (?1, ?2, 0)", kIndexVersion,
                      *nodes == 0 && g_extractor.load() != nullptr));
        KV_TRY(tx.commit());
    }
    if (!g_extractor.load())
        return markIncomplete(db);
    KV_TRY(registerFunctions(db));
    for (const char* trigger : kTriggers)
        KV_TRY(db.exec(trigger));
    return {};
}

Status resetIndex(SqliteDatabase& db) {
    SqliteTransaction tx(db);
    KV_TRY(tx.started());
    KV_TRY(db.exec("DELETE FROM KvSearchIndex"));
    KV_TRY(markIncomplete(db));
    return tx.commit();
}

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
    auto rows = db.prepare("SELECT ID, NAME, TYP, TXT FROM NODE WHERE ID > ?1 ORDER BY ID LIMIT ?2");
    auto names = db.prepare("SELECT group_concat(NAME, char(10)) FROM ATTACH WHERE ParentID = ?1");
    auto remove = db.prepare("DELETE FROM KvSearchIndex WHERE rowid = ?1");
    auto insert = db.prepare("INSERT INTO KvSearchIndex (rowid, Name, Body, Attach, Text) VALUES (?1, ?2, ?3, ?4, ?5)");
    for (auto* stmt : {&rows, &names, &remove, &insert})
        if (!*stmt)
            return stmt->error();
    rows->bind(1, state->lastId).bind(2, maxRows);
    int count = 0;
    for (;; ++count) {
        auto row = rows->step();
        if (!row)
            return row.error();
        if (!*row)
            break;
        const qint64 id = rows->int64(0);
        remove->reset();
        remove->bind(1, id);
        KV_TRY(remove->run());
        insert->reset();
        insert->bind(1, id).bind(2, foldForIndex(rows->text(1)));
        if (rows->int64(2) == 1) {
            const QString text = rows->isNull(3) ? QString() : extractor(rows->blob(3));
            names->reset();
            names->bind(1, id);
            auto named = names->step();
            if (!named)
                return named.error();
            insert->bind(3, foldForIndex(text)).bind(4, foldForIndex(names->text(0))).bind(5, text);
        } else {
            insert->bindNull(3).bindNull(4).bindNull(5);
        }
        KV_TRY(insert->run());
        state->lastId = id;
    }
    state->complete = count < maxRows;
    KV_TRY(db.run("UPDATE KvSearchState SET Complete = ?1, LastId = ?2", state->complete, state->lastId));
    KV_TRY(tx.commit());
    return *state;
}

}  // namespace kv::searchindex
