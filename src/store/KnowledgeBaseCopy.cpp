/*
 * Makes a new knowledge-base file from the open one and, for a rebuild, puts it in the old file's
 * place. The target is attached as "dst" to the source's own connection, so the source stays
 * locked while its tables are created from their schema text, filled with rows, given their
 * sequences and indexes, checked for integrity and synced to disk. A normal copy runs in one
 * transaction, moves rows in batches of rowid ranges and then compares row counts. A salvage copy
 * (options.salvage) writes row by row, skips unreadable parts, notes each loss in options.log, and
 * falls back to the three empty tables when the schema cannot be read. CopyKnowledgeBase removes
 * any earlier copy before building and the partial one after a failure; RebuildKnowledgeBase adds
 * the rename over the original.
 */
#include "store/KnowledgeBaseCopy.h"

#include "store/CryptoVfs.h"
#include "store/EncryptionHeader.h"
#include "store/Progress.h"
#include "store/Schema.h"
#include "store/SearchIndexTables.h"
#include "store/SqliteDatabase.h"
#include "store/StoreLog.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kv {
namespace {

// Row ids gathered per batch in copyRows; each batch becomes one INSERT ... SELECT over the range
// from its first to its last id.
constexpr int batchRows = 64;

// One source table: its name, its CREATE text (empty for a table that salvage adds from the
// built-in definitions), and its row count, taken before copying for the progress maximum and the
// completeness check.
struct TableInfo {
    QString name;
    QString sql;
    qint64 rows = 0;
};

// Names from the file's own schema are quoted, never trusted as SQL.
std::string quoted(const QString& name) {
    // Doubling embedded quotes keeps the name one identifier: a"b becomes "a""b".
    QString text = name;
    text.replace(u'"', QStringLiteral("\"\""));
    return ('"' + text + '"').toStdString();
}

// Lines reach the caller only when CopyOptions carries a log list.
void note(const CopyOptions& options, const QString& line) {
    if (options.log)
        options.log->append(line);
}

// The copy must be on disk before it can replace the original. On Unix a fresh descriptor is
// opened just for fsync; elsewhere the file is opened and flushed through QFile.
Status syncFile(const QString& path) {
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return makeError(Failed, QStringLiteral("%1: cannot be synced to disk.").arg(path));
    const int rc = ::fsync(fd);
    ::close(fd);
    if (rc != 0)
        return makeError(Failed, QStringLiteral("%1: cannot be synced to disk.").arg(path));
#else
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.flush())
        return makeError(Failed, QStringLiteral("%1: cannot be synced to disk.").arg(path));
#endif
    return {};
}

// A statement from the file's schema, run in the target only when it is a single CREATE TABLE or
// CREATE INDEX. SQLite keeps these texts with the object's name right after the leading words.
Status runSchemaStatement(SqliteDatabase& db, const QString& sql) {
    // Exactly one of the three prefixes can match, and "dst." is put in front of the name, so
    // "CREATE TABLE nodes(...)" becomes "CREATE TABLE dst.nodes(...)" and the object lands in the
    // attached target. Any other kind of text leaves the statement empty and is refused as
    // Damaged.
    QString statement;
    for (const char* start : {"CREATE TABLE ", "CREATE INDEX ", "CREATE UNIQUE INDEX "}) {
        const QLatin1String prefix(start);
        if (sql.startsWith(prefix))
            statement = prefix + QStringLiteral("dst.") + sql.mid(prefix.size());
    }
    if (statement.isEmpty())
        return makeError(Damaged, QStringLiteral("unexpected schema statement"));
    const QByteArray utf8 = statement.toUtf8();
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db.handle(), utf8.constData(), int(utf8.size()), &raw, &tail);
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> stmt(raw, sqlite3_finalize);
    if (rc != SQLITE_OK)
        return sqliteError(db.handle(), rc);
    // The tail is whatever follows the first statement; anything there but whitespace refuses the
    // text, so one schema entry can never run a second statement.
    if (tail && QByteArray(tail).trimmed().size() > 0)
        return makeError(Damaged, QStringLiteral("unexpected schema statement"));
    const int stepped = sqlite3_step(stmt.get());
    if (stepped != SQLITE_DONE)
        return sqliteError(db.handle(), stepped);
    return {};
}

// Looks in the target's schema only; a failed query counts as no table.
bool targetHasTable(SqliteDatabase& db, const QString& name) {
    return db.queryInt("SELECT count(*) FROM dst.sqlite_master WHERE type = 'table' AND name = ?1", 0, name)
               .valueOr(0) > 0;
}

// Ordered by root page, i.e. roughly the order SQLite placed the tables. NOT LIKE 'sqlite%' leaves
// out SQLite's own tables such as sqlite_sequence, which copySequences handles, and the search
// index tables are left out as well.
Result<std::vector<TableInfo>> sourceTables(SqliteDatabase& db) {
    auto stmt = db.prepare(
        "SELECT name, sql FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
        "ORDER BY rootpage");
    if (!stmt)
        return stmt.error();
    std::vector<TableInfo> tables;
    for (;;) {
        auto row = stmt->step();
        if (!row)
            return row.error();
        if (!*row)
            break;
        // The search index is made again from the copy when it is next opened.
        if (!searchindex::isIndexTable(stmt->text(0)))
            tables.push_back({stmt->text(0), stmt->text(1)});
    }
    return tables;
}

Result<QStringList> columns(SqliteDatabase& db, const QString& table, const char* schemaName) {
    auto stmt = db.prepare("SELECT name FROM pragma_table_info(?1, ?2)");
    if (!stmt)
        return stmt.error();
    stmt->bind(1, table).bind(2, QString::fromLatin1(schemaName));
    return stmt->textColumn();
}

// Joins quoted names with commas: {id, text} gives "id", "text".
std::string columnList(const QStringList& names) {
    std::string list;
    for (const QString& name : names) {
        if (!list.empty())
            list += ", ";
        list += quoted(name);
    }
    return list;
}

// Row ids of a damaged table: a scan that steps over unreadable parts, and the table's indexes.
std::set<qint64> salvageRowIds(SqliteDatabase& db, const QString& table) {
    std::set<qint64> ids;
    const std::string scanSql = "SELECT rowid FROM main." + quoted(table) + " WHERE rowid > ?1 ORDER BY rowid";
    qint64 from = std::numeric_limits<qint64>::min();
    bool done = false;
    while (!done) {
        auto scan = db.prepare(scanSql);
        if (!scan)
            return ids;
        scan->bind(1, from);
        for (;;) {
            auto row = scan->step();
            if (row && !*row) {
                done = true;
                break;
            }
            if (row) {
                from = scan->int64(0);
                ids.insert(from);
                continue;
            }
            // Unreadable part: probe further and further ahead, then try the skipped ids one by one.
            const qint64 start = ids.empty() ? 0 : from;
            qint64 step = 1;
            bool resumed = false;
            while (start <= std::numeric_limits<qint64>::max() / 2 - step && step < (qint64(1) << 40)) {
                auto probe =
                    db.prepare("SELECT rowid FROM main." + quoted(table) + " WHERE rowid > ?1 ORDER BY rowid LIMIT 1");
                if (!probe)
                    return ids;
                probe->bind(1, start + step);
                auto probed = probe->step();
                if (probed) {
                    // With no row beyond the probe point, the gap runs up to that point and the
                    // scan ends after the single tries.
                    const qint64 gapEnd = *probed ? probe->int64(0) : start + step;
                    for (qint64 id = start + 1; id < gapEnd && id - start <= 65536; ++id) {
                        auto single = db.prepare("SELECT rowid FROM main." + quoted(table) + " WHERE rowid = ?1");
                        if (single) {
                            single->bind(1, id);
                            auto found = single->step();
                            if (found && *found)
                                ids.insert(id);
                        }
                    }
                    from = start + step;
                    resumed = *probed;
                    done = !*probed;
                    break;
                }
                step *= 2;
            }
            if (!resumed)
                done = true;
            break;
        }
    }
    // Indexes hold the row ids too, and may be intact where the table is not.
    auto indexes = db.prepare("SELECT name FROM main.sqlite_master WHERE type = 'index' AND tbl_name = ?1");
    if (indexes) {
        indexes->bind(1, table);
        QStringList names;
        while (auto row = indexes->step()) {
            if (!*row)
                break;
            names << indexes->text(0);
        }
        for (const QString& index : names) {
            auto scan = db.prepare("SELECT rowid FROM main." + quoted(table) + " INDEXED BY " + quoted(index));
            if (!scan)
                continue;
            for (;;) {
                auto row = scan->step();
                if (!row || !*row)
                    break;
                ids.insert(scan->int64(0));
            }
        }
    }
    return ids;
}

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// The statement is null when preparing fails; the caller checks it and reads the error from the
// connection.
Statement prepareRaw(SqliteDatabase& db, const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db.handle(), sql.c_str(), int(sql.size()), &raw, nullptr);
    return Statement(raw, sqlite3_finalize);
}

// Row by row: each row is read completely before it is written, so a read that fails never
// leaves half a row behind. A row whose reading met a page that failed its authentication is
// dropped too: its content could be zeros where data was.
Status salvageRows(SqliteDatabase& db, const QString& table, const QStringList& common,
                   const std::function<int()>& damagedPages, Progress& progress, qint64& position,
                   const CopyOptions& options) {
    // The ids come sorted from the set, so rows are written in rowid order; every id costs one
    // read and one insert.
    const std::set<qint64> ids = salvageRowIds(db, table);
    const std::string list = columnList(common);
    std::string placeholders;
    for (qsizetype i = 0; i < common.size(); ++i)
        placeholders += i == 0 ? "?" : ", ?";
    Statement read = prepareRaw(db, "SELECT " + list + " FROM main." + quoted(table) + " WHERE rowid = ?1");
    Statement write =
        prepareRaw(db, "INSERT INTO dst." + quoted(table) + " (" + list + ") VALUES (" + placeholders + ")");
    if (!read || !write)
        return sqliteError(db.handle(), sqlite3_errcode(db.handle()));
    int lost = 0;
    for (qint64 id : ids) {
        if (progress.isCancelled())
            return makeError(Cancelled, {});
        // Dropping cached pages makes the read fetch its pages from the file again, so the
        // damagedPages counter moves when this row's page fails.
        sqlite3_db_release_memory(db.handle());  // read every page again: damage must show
        const int damagedBefore = damagedPages();
        sqlite3_reset(read.get());
        sqlite3_bind_int64(read.get(), 1, id);
        const int rc = sqlite3_step(read.get());
        QString problem;
        if (rc != SQLITE_ROW)
            problem = QString::fromUtf8(sqlite3_errmsg(db.handle()));
        else if (damagedPages() != damagedBefore)
            problem = QStringLiteral("it lies on a damaged page");
        if (problem.isEmpty()) {
            sqlite3_reset(write.get());
            for (int i = 0; i < int(common.size()); ++i)
                sqlite3_bind_value(write.get(), i + 1, sqlite3_column_value(read.get(), i));
            if (sqlite3_step(write.get()) != SQLITE_DONE)
                problem = QString::fromUtf8(sqlite3_errmsg(db.handle()));
        }
        if (!problem.isEmpty()) {
            ++lost;
            note(options,
                 QStringLiteral("Table %1: row %2 could not be recovered (%3).").arg(table).arg(id).arg(problem));
        }
        // Position counts ids tried, which may differ from the count(*) used for the maximum when
        // the table is damaged.
        progress.setPosition(++position);
    }
    sqlite3_reset(read.get());
    // Recovered is the ids found minus those lost: 500 ids with 3 failures report 497 and 3.
    note(options,
         QStringLiteral("Table %1: %2 rows recovered, %3 lost.").arg(table).arg(qint64(ids.size()) - lost).arg(lost));
    return {};
}

Status copyRows(SqliteDatabase& db, const TableInfo& table, const std::function<int()>& damagedPages,
                Progress& progress, qint64& position, const CopyOptions& options) {
    // Only columns in both definitions are copied, matched without regard to case and in the
    // source's order; a target-only column gets its default.
    auto sourceColumns = columns(db, table.name, "main");
    auto targetColumns = columns(db, table.name, "dst");
    if (!sourceColumns || !targetColumns)
        return !sourceColumns ? sourceColumns.error() : targetColumns.error();
    QStringList common;
    for (const QString& name : *sourceColumns)
        if (targetColumns->contains(name, Qt::CaseInsensitive))
            common << name;
    const std::string list = columnList(common);
    const std::string insert =
        "INSERT INTO dst." + quoted(table.name) + " (" + list + ") SELECT " + list + " FROM main." + quoted(table.name);

    if (options.salvage)
        return salvageRows(db, table.name, common, damagedPages, progress, position, options);

    // Rowids between two consecutive ids of one batch do not exist, so BETWEEN first AND last
    // copies exactly that batch. Example: the first batch yields 1 to 64, the insert copies rowid
    // 1 to 64, the next batch starts above 64.
    auto batch =
        db.prepare("SELECT rowid FROM main." + quoted(table.name) + " WHERE rowid > ?1 ORDER BY rowid LIMIT ?2");
    auto copy = db.prepare(insert + " WHERE rowid BETWEEN ?1 AND ?2");
    if (!batch || !copy)
        return !batch ? batch.error() : copy.error();
    qint64 last = std::numeric_limits<qint64>::min();
    for (;;) {
        if (progress.isCancelled())
            return makeError(Cancelled, {});
        batch->reset();
        batch->bind(1, last).bind(2, batchRows);
        qint64 first = 0;
        int count = 0;
        for (;;) {
            auto row = batch->step();
            if (!row)
                return row.error();
            if (!*row)
                break;
            if (count++ == 0)
                first = batch->int64(0);
            last = batch->int64(0);
        }
        // An empty batch means the table is finished.
        if (count == 0)
            return {};
        copy->reset();
        copy->bind(1, first).bind(2, last);
        KV_TRY(copy->run());
        position += count;
        progress.setPosition(position);
    }
}

// sqlite_sequence holds the AUTOINCREMENT counters. Inserting rows has already set the target's
// counter to its highest rowid; max keeps the source's value when it is higher, for instance after
// its last rows were deleted, so ids are not handed out again.
Status copySequences(SqliteDatabase& db) {
    if (!db.queryInt("SELECT count(*) FROM main.sqlite_master WHERE name = 'sqlite_sequence'", 0).valueOr(0))
        return {};
    auto stmt = db.prepare("SELECT name, seq FROM main.sqlite_sequence");
    if (!stmt)
        return stmt.error();
    for (;;) {
        auto row = stmt->step();
        if (!row)
            return row.error();
        if (!*row)
            return {};
        const QString name = stmt->text(0);
        const qint64 seq = stmt->int64(1);
        KV_TRY(db.run("UPDATE dst.sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1", name, seq));
        // No counter row yet: one is inserted, but only when an object of that name exists in the
        // target.
        if (db.changes() == 0 &&
            db.queryInt("SELECT count(*) FROM dst.sqlite_master WHERE name = ?1", 0, name).valueOr(0))
            KV_TRY(db.run("INSERT INTO dst.sqlite_sequence (name, seq) VALUES (?1, ?2)", name, seq));
    }
}

// Indexes with no SQL text are the ones SQLite makes itself for UNIQUE and PRIMARY KEY
// constraints; those come with their tables. All others are built here, after the rows are in. In
// salvage a read error stops the list at what was read, and a failed build is noted and skipped.
Status copyIndexes(SqliteDatabase& db, const CopyOptions& options) {
    auto stmt = db.prepare("SELECT name, sql FROM main.sqlite_master WHERE type = 'index' AND sql IS NOT NULL");
    if (!stmt)
        return options.salvage ? Status() : Status(stmt.error());
    std::vector<std::pair<QString, QString>> indexes;
    for (;;) {
        auto row = stmt->step();
        if (!row) {
            if (!options.salvage)
                return row.error();
            break;
        }
        if (!*row)
            break;
        indexes.emplace_back(stmt->text(0), stmt->text(1));
    }
    for (const auto& [name, sql] : indexes) {
        // An index of that name already in the target is left as it is.
        if (db.queryInt("SELECT count(*) FROM dst.sqlite_master WHERE name = ?1", 0, name).valueOr(0))
            continue;
        if (Status created = runSchemaStatement(db, sql); !created) {
            if (!options.salvage)
                return created;
            note(options, QStringLiteral("Index %1 could not be rebuilt (%2).").arg(name, created.error().message));
        }
    }
    return {};
}

// `schema` is "dst" for the copy attached to the source's connection, "main" for a file of its own.
Status checkIntegrity(SqliteDatabase& db, const std::string& schema) {
    // integrity_check answers a single "ok" row for a sound file; otherwise its first row names
    // the first problem and becomes part of the message.
    auto check = db.prepare("PRAGMA " + schema + ".integrity_check");
    if (!check)
        return check.error();
    auto row = check->step();
    if (!row)
        return row.error();
    if (!*row || check->text(0) != QLatin1String("ok"))
        return makeError(Damaged,
                         QStringLiteral("the new file did not pass the integrity check: %1").arg(check->text(0)));
    return {};
}

// Detaches the target when the copy ends, however it ends.
class AttachedTarget {
public:
    // Both the explicit detach in buildCopy and this destructor go through detach, whose exchange
    // makes a second call a no-op, so only one DETACH runs however the copy ends.
    explicit AttachedTarget(SqliteDatabase& db) : m_db(db) {}
    ~AttachedTarget() {
        // A target left attached keeps its file open and blocks the next copy: say so.
        if (const Status detached = detach(); !detached)
            qCWarning(storeLog) << "the copy target stays attached:" << detached.error().message;
    }
    AttachedTarget(const AttachedTarget&) = delete;
    AttachedTarget& operator=(const AttachedTarget&) = delete;
    Status attach(const QString& path) {
        KV_TRY(m_db.run("ATTACH DATABASE ?1 AS dst", path));
        m_attached = true;
        return {};
    }
    Status detach() {
        if (!std::exchange(m_attached, false))
            return {};
        return m_db.exec("DETACH DATABASE dst");
    }

private:
    SqliteDatabase& m_db;
    bool m_attached = false;
};

// The three tables, empty, in the target on a connection of its own: what a repair makes of a
// file whose structure cannot be read at all (SQLite then cannot even attach the target to it).
Status buildEmpty(const CopyEnd& target) {
    // A connection of its own, opened through the encryption VFS. For an encrypted target the
    // reserved bytes and the page size are set before the first table is created, since both only
    // take effect on an empty database.
    SqliteDatabase db;
    KV_TRY(db.open(target.path, SqliteDatabase::Access::ReadWrite, crypto::vfsName()));
    if (target.keys) {
        int reserve = target.keys->reservedBytes;
        sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_RESERVE_BYTES, &reserve);
    }
    const int pageSize = target.keys ? target.keys->pageSize : crypto::newFilePageSize();
    KV_TRY(db.exec("PRAGMA page_size = " + std::to_string(pageSize) +
                   "; PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF"));
    for (const TableDef* def : {&schema::infoTable(), &schema::nodeTable(), &schema::attachTable()})
        KV_TRY(schema::createOrUpgrade(db, *def));
    return checkIntegrity(db, "main");
}

Status buildCopy(SqliteDatabase& db, const CopyEnd& target, Progress& progress, const CopyOptions& options) {
    // An encrypted target must begin with its header, so keys without one are refused before
    // anything is written.
    if (target.keys && !target.header)
        return makeError(InvalidArgument, QStringLiteral("an encrypted copy needs its header"));
    // The file exists before it is attached (the connection may not create files); an encrypted
    // one starts with its header.
    {
        QFile file(target.path);
        // NewOnly fails on an existing file; CopyKnowledgeBase removes any earlier copy before
        // this runs. A write-resource error is reported as DiskFull.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return makeError(Failed, QStringLiteral("%1: %2").arg(target.path, file.errorString()));
        if ((target.keys && file.write(target.header->toBytes()) != crypto::headerSize) || !file.flush())
            return makeError(file.error() == QFileDevice::ResourceError ? DiskFull : Failed,
                             QStringLiteral("%1: %2").arg(target.path, file.errorString()));
    }
    // Declared before `attached`, so the target is detached before its keys' registration is
    // destroyed at the end of the function.
    std::unique_ptr<crypto::KeyRegistration> targetKeys;
    if (target.keys)
        targetKeys = std::make_unique<crypto::KeyRegistration>(target.path, *target.keys);

    // The new file is attached to the connection that holds the old one, so that the old file
    // stays locked against every other writer until the new one has taken its place.
    AttachedTarget attached(db);
    // A normal copy fails here. Salvage builds the empty tables on a separate connection, since
    // this one could not attach the target.
    if (Status attaching = attached.attach(target.path); !attaching) {
        if (!options.salvage)
            return attaching;
        // A schema that cannot be read at all leaves nothing to salvage: the repair then makes a
        // sound, empty knowledge base rather than keeping a file that cannot be opened.
        note(options, QStringLiteral("The file's structure could not be read (%1); nothing could be recovered.")
                          .arg(attaching.error().message));
        KV_TRY(buildEmpty(target));
        return syncFile(target.path);
    }
    if (target.keys) {
        int reserve = target.keys->reservedBytes;
        sqlite3_file_control(db.handle(), "dst", SQLITE_FCNTL_RESERVE_BYTES, &reserve);
    }
    // The new file needs no journal: until it replaces the old one it is only a draft.
    const int pageSize = target.keys ? target.keys->pageSize : crypto::newFilePageSize();
    // Set before any table exists in dst; the journal and syncing are switched off because the
    // file is only a draft until the rename, and syncFile flushes it at the end.
    KV_TRY(db.exec("PRAGMA dst.page_size = " + std::to_string(pageSize) +
                   "; PRAGMA dst.journal_mode = OFF; PRAGMA dst.synchronous = OFF"));
    auto listed = sourceTables(db);
    // Unreadable schema in salvage: the three tables are created empty through the attached
    // target, checked and synced.
    if (!listed && options.salvage) {
        // A schema that cannot be read at all leaves nothing to salvage: the repair then makes a
        // sound, empty knowledge base rather than keeping a file that cannot be opened.
        note(options, QStringLiteral("The file's structure could not be read (%1); nothing could be recovered.")
                          .arg(listed.error().message));
        for (const TableDef* def : {&schema::infoTable(), &schema::nodeTable(), &schema::attachTable()})
            KV_TRY(schema::createIn(db, *def, "dst"));
        KV_TRY(checkIntegrity(db, "dst"));
        KV_TRY(attached.detach());
        return syncFile(target.path);
    }
    if (!listed)
        return listed.error();
    std::vector<TableInfo> tables = std::move(*listed);
    // In salvage a table that cannot be created is noted, and its rows are skipped later since the
    // target lacks it.
    for (TableInfo& table : tables) {
        if (Status created = runSchemaStatement(db, table.sql); !created) {
            if (!options.salvage)
                return created;
            note(options,
                 QStringLiteral("Table %1 could not be created (%2).").arg(table.name, created.error().message));
        }
    }
    // A listed table whose creation failed gets the built-in definition here and keeps its entry,
    // so its rows are still copied by the common columns; a table missing from the list is added
    // with empty SQL.
    if (options.salvage) {
        // The three tables of a knowledge base are there even when the old schema was lost.
        for (const TableDef* def : {&schema::infoTable(), &schema::nodeTable(), &schema::attachTable()}) {
            const QString name = QString::fromLatin1(def->name);
            const bool listedHere = std::any_of(tables.begin(), tables.end(), [&](const TableInfo& t) {
                return t.name.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (!targetHasTable(db, name)) {
                KV_TRY(schema::createIn(db, *def, "dst"));
                if (!listedHere)
                    tables.push_back({name, {}});
            }
        }
    }

    qint64 total = 0;
    for (TableInfo& table : tables) {
        // In salvage a failed count reads as 0 rows.
        auto rows = db.queryInt("SELECT count(*) FROM main." + quoted(table.name), 0);
        if (!rows && !options.salvage)
            return rows.error();
        table.rows = rows.valueOr(0);
        total += table.rows;
    }
    progress.setMaximum(total);
    progress.setPosition(0);

    // One transaction when all is well. Salvage writes row by row: SQLite refuses further writes
    // in a transaction once a read in it met a damaged page.
    if (!options.salvage)
        KV_TRY(db.exec("BEGIN"));
    qint64 position = 0;
    // Without a counter from the caller, the count stays 0 and no row is dropped for lying on a
    // damaged page.
    const std::function<int()> damagedPages = options.damagedPages ? options.damagedPages : [] { return 0; };
    const int damagedBefore = damagedPages();
    // Only a normal copy has a transaction to roll back.
    const auto failed = [&](const Status& status) {
        if (!options.salvage)
            (void)db.exec("ROLLBACK");
        return status;
    };
    for (const TableInfo& table : tables) {
        if (!targetHasTable(db, table.name))
            continue;
        if (Status copied = copyRows(db, table, damagedPages, progress, position, options); !copied)
            return failed(copied);
    }
    // In salvage the sequence counters are best effort.
    if (Status sequences = copySequences(db); !sequences && !options.salvage)
        return failed(sequences);
    if (Status indexes = copyIndexes(db, options); !indexes)
        return failed(indexes);
    if (!options.salvage)
        if (Status committed = db.exec("COMMIT"); !committed)
            return failed(committed);
    // A cancellation after the commit still fails the copy; CopyKnowledgeBase then removes the
    // file.
    if (progress.isCancelled())
        return makeError(Cancelled, {});

    // Each target table must hold exactly the rows counted in the source: 1200 counted means 1200
    // copied. A failed count gives -1, which never matches.
    if (!options.salvage) {
        for (const TableInfo& table : tables) {
            auto copied = db.queryInt("SELECT count(*) FROM dst." + quoted(table.name), -1);
            if (!copied || *copied != table.rows)
                return makeError(Failed, QStringLiteral("the copy of table %1 is incomplete.").arg(table.name));
        }
    }
    KV_TRY(checkIntegrity(db, "dst"));
    // Detached before the sync so that the attached connection has released the file.
    KV_TRY(attached.detach());
    if (damagedPages() > damagedBefore)
        note(options, QStringLiteral("%1 damaged pages were skipped.").arg(damagedPages() - damagedBefore));
    return syncFile(target.path);
}

}  // namespace

Status CopyKnowledgeBase(SqliteDatabase& source, const CopyEnd& target, Progress& progress,
                         const CopyOptions& options) {
    // Removing first lets the NewOnly create in buildCopy succeed after an interrupted run; a
    // failure removes the partial copy and its journal.
    RemoveCopy(target.path);
    Status built = buildCopy(source, target, progress, options);
    if (!built)
        RemoveCopy(target.path);
    return built;
}

Status RebuildKnowledgeBase(SqliteDatabase& source, const QString& path, const CopyEnd& target, Progress& progress,
                            const CopyOptions& options) {
    KV_TRY(CopyKnowledgeBase(source, target, progress, options));
    // A cancellation reaching this point discards the finished copy rather than replacing the
    // original.
    if (progress.isCancelled()) {
        RemoveCopy(target.path);
        return makeError(Cancelled, {});
    }
#ifdef Q_OS_WIN
    // Windows does not replace a file that is open: there the lock ends just before the rename.
    source.close();
#endif
    // On Unix the source connection still holds the old file, and its lock, while the rename puts
    // the copy in its place.
    Status replaced = ReplaceWithCopy(target.path, path);
    if (!replaced)
        RemoveCopy(target.path);
    return replaced;
}

// The copy sits beside the file with ".tmp" appended: base.kvr gives base.kvr.tmp.
QString maintenanceCopyPath(const QString& path) {
    return path + QStringLiteral(".tmp");
}

// Failures are ignored, so a missing file is not an error; the "-journal" file is the rollback
// journal SQLite keeps beside a database.
void RemoveCopy(const QString& copy) {
    QFile::remove(copy);
    QFile::remove(copy + QStringLiteral("-journal"));
}

// std::filesystem::rename replaces an existing target. On Unix the folder is then fsynced so the
// new directory entry reaches the disk; a failure of that sync is not reported.
Status ReplaceWithCopy(const QString& copy, const QString& path) {
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(copy).toStdString()),
                            std::filesystem::path(QFile::encodeName(path).toStdString()), error);
    if (error)
        return makeError(Failed, QStringLiteral("%1 could not replace %2: %3")
                                     .arg(copy, path, QString::fromLocal8Bit(error.message().c_str())));
#ifdef Q_OS_UNIX
    const QString folder = QFileInfo(path).absolutePath();
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
    return {};
}

}  // namespace kv
