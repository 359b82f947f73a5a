/*
 * Reads and writes the clipboard history file through SqliteDatabase, storing each text as a
 * packed blob. Export and import follow the same order of steps. First connect opens the file and
 * takes the exclusive hold, then a SqliteTransaction starts. Next prepareTable checks that the
 * file has no tables besides ClipMan and SQLite's own, and creates or rebuilds ClipMan as needed.
 * Only after that are rows deleted, written or read, and the transaction commits last.
 * packClipValue and unpackClipValue are the two halves of the value format: a 12-byte header
 * followed by the payload, compressed with the note codec.
 */
#include "clipman/ClipManFile.h"

#include "editor/note/NoteDocumentCodec.h"
#include "store/SqliteDatabase.h"
#include "store/SqliteTransaction.h"

#include <QFileInfo>
#include <QtEndian>

namespace kv::clipman {
namespace {

constexpr char kMagic[4] = {'K', 'V', 'C', 'B'};
// The header is 4 bytes of kMagic, 2 bytes of codec version, 2 zero bytes and a 4-byte payload
// size, all as packClipValue writes them.
constexpr int kHeaderSize = 12;
// One clipboard text of up to this many UTF-8 bytes; a larger claim is a damaged header.
constexpr quint32 kMaxTextBytes = 1u << 30;

Error damaged(const QString& path, const QString& why) {
    // The Damaged code lets the window replace this message with its own notice and the file's
    // path.
    return makeError(Damaged, QStringLiteral("The clipboard history file is damaged (%1).").arg(why)).withPath(path);
}

Error foreign(const QString& path) {
    return makeError(NotAKnowledgeBase, QStringLiteral("The file holds a database of another program, not a "
                                                       "clipboard history."))
        .withPath(path);
}

// The connection, held exclusively until it closes.
Status connect(SqliteDatabase& db, const QString& path, bool create) {
    // A folder is rejected first, so it gets a clear message and is never handed to the database
    // open.
    if (QFileInfo(path).isDir())
        return makeError(NotAKnowledgeBase, QStringLiteral("%1 is a folder.").arg(path)).withPath(path);
    // Import passes create = false, so a missing file is reported as NotFound before anything is
    // opened.
    if (!create && !QFileInfo::exists(path))
        return makeError(NotFound, QStringLiteral("The file %1 does not exist.").arg(path)).withPath(path);
    KV_TRY(db.open(path, create ? SqliteDatabase::Access::ReadWriteCreate : SqliteDatabase::Access::ReadWrite));
    KV_TRY(holdExclusively(db, true));
    return {};
}

// Whether the tables are ours: none, or "ClipMan" (with SQLite's own).
Result<bool> tableIsPresent(SqliteDatabase& db, const QString& path) {
    auto stmt = db.prepare("SELECT name FROM sqlite_master WHERE type = 'table'");
    if (!stmt)
        return stmt.error();
    auto names = stmt->textColumn();
    if (!names)
        return names.error();
    bool present = false;
    // The names are compared case-insensitively because SQLite table names are not case-sensitive.
    for (const QString& name : *names) {
        if (name.compare(QLatin1String("ClipMan"), Qt::CaseInsensitive) == 0)
            present = true;
        else if (!name.startsWith(QLatin1String("sqlite_")))
            return foreign(path);
    }
    // False for a file with no tables, such as a newly created file.
    return present;
}

Status createTable(SqliteDatabase& db) {
    // AUTOINCREMENT makes SQLite keep a sqlite_sequence table, which tableIsPresent accepts
    // because of its sqlite_ prefix.
    return db.exec("CREATE TABLE ClipMan (ID INTEGER PRIMARY KEY AUTOINCREMENT, VALUE BLOB)");
}

// Rebuilds a table that lacks ID or VALUE to our layout, keeping the values it has.
Status restructure(SqliteDatabase& db) {
    auto stmt = db.prepare("SELECT name FROM pragma_table_info('ClipMan')");
    if (!stmt)
        return stmt.error();
    auto fields = stmt->textColumn();
    if (!fields)
        return fields.error();
    bool hasId = false;
    bool hasValue = false;
    for (const QString& field : *fields) {
        hasId = hasId || field.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0;
        hasValue = hasValue || field.compare(QLatin1String("VALUE"), Qt::CaseInsensitive) == 0;
    }
    if (hasId && hasValue)
        return {};
    // tableIsPresent refuses any file that has other tables, so a ClipMan_rebuilt table cannot
    // already exist at this point. Without a VALUE column the rebuilt table starts empty.
    KV_TRY(db.exec("CREATE TABLE ClipMan_rebuilt (ID INTEGER PRIMARY KEY AUTOINCREMENT, VALUE BLOB)"));
    if (hasValue)
        KV_TRY(db.exec("INSERT INTO ClipMan_rebuilt (VALUE) SELECT VALUE FROM ClipMan ORDER BY rowid"));
    KV_TRY(db.exec("DROP TABLE ClipMan"));
    return db.exec("ALTER TABLE ClipMan_rebuilt RENAME TO ClipMan");
}

// Our table, created or rebuilt as needed, inside the caller's transaction.
Status prepareTable(SqliteDatabase& db, const QString& path) {
    // Presence is checked before anything is created, so a foreign file fails here while it is
    // still unchanged.
    auto present = tableIsPresent(db, path);
    if (!present)
        return present.error();
    if (!*present)
        return createTable(db);
    return restructure(db);
}

}  // namespace

// For "abc" the value is the 4 magic bytes, the version as 2 little-endian bytes, two zero bytes,
// the number 3 as 4 little-endian bytes, and then the compressed 3-byte payload. The stored size
// is the uncompressed UTF-8 length, which expandNotePayload is told to produce.
QByteArray packClipValue(const QString& text) {
    const QByteArray payload = text.toUtf8();
    QByteArray value(kMagic, 4);
    // The buffer holds four bytes so it can take the 32-bit size. For the version, only the first
    // two little-endian bytes are appended.
    char word[4];
    qToLittleEndian(editor::kNoteVersionCurrent, word);
    value.append(word, 2);
    qToLittleEndian(quint16(0), word);
    value.append(word, 2);
    qToLittleEndian(quint32(payload.size()), word);
    value.append(word, 4);
    value.append(editor::compressNotePayload(payload));
    return value;
}

Result<QString> unpackClipValue(const QByteArray& value, bool isText) {
    // A value stored as SQLite TEXT is read as UTF-8 with no header.
    if (isText)
        return QString::fromUtf8(value);
    if (value.size() < kHeaderSize || !value.startsWith(QByteArray(kMagic, 4)))
        return makeError(Damaged, QStringLiteral("a value is not a packed text"));
    const auto* head = reinterpret_cast<const uchar*>(value.constData());
    // The version comes from bytes 4–5 and the size from bytes 8–11. Bytes 6–7 are not read.
    const quint16 version = qFromLittleEndian<quint16>(head + 4);
    const quint32 size = qFromLittleEndian<quint32>(head + 8);
    // Claims above 1u << 30 (1,073,741,824 bytes) are refused before any expansion is tried.
    if (size > kMaxTextBytes)
        return makeError(Damaged, QStringLiteral("a value claims %1 bytes").arg(size));
    auto payload =
        editor::expandNotePayload(version, value.constData() + kHeaderSize, value.size() - kHeaderSize, size);
    if (!payload)
        return payload.error();
    return QString::fromUtf8(*payload);
}

Status ExportClipHistoryFile(const QString& path, const QStringList& texts) {
    SqliteDatabase db;
    KV_TRY(connect(db, path, true));
    SqliteTransaction transaction(db);
    KV_TRY(transaction.started());
    KV_TRY(prepareTable(db, path));
    // Every row is replaced. AUTOINCREMENT does not reuse IDs, so the new IDs come after the old
    // ones, but their order still follows the list.
    KV_TRY(db.exec("DELETE FROM ClipMan"));
    auto insert = db.prepare("INSERT INTO ClipMan (VALUE) VALUES (?1)");
    if (!insert)
        return insert.error();
    for (const QString& text : texts) {
        // One prepared statement serves every row; reset clears the previous run before the next
        // bind.
        insert->reset();
        insert->bindBlob(1, packClipValue(text));
        KV_TRY(insert->run());
    }
    return transaction.commit();
}

Result<QStringList> ImportClipHistoryFile(const QString& path) {
    SqliteDatabase db;
    // Import also works inside a transaction, because prepareTable can create or rebuild the table
    // even when the file is only being read.
    KV_TRY(connect(db, path, false));
    SqliteTransaction transaction(db);
    KV_TRY(transaction.started());
    KV_TRY(prepareTable(db, path));
    // The second column is 1 when VALUE is stored as TEXT. It tells unpackClipValue to skip the
    // header.
    auto rows = db.prepare("SELECT VALUE, typeof(VALUE) = 'text' FROM ClipMan ORDER BY ID");
    if (!rows)
        return rows.error();
    QStringList texts;
    for (;;) {
        auto row = rows->step();
        if (!row)
            return row.error();
        if (!*row)
            break;
        if (rows->isNull(0))
            continue;  // a row a rebuild left without its text
        auto text = unpackClipValue(rows->blob(0), rows->int64(1) != 0);
        // A single value that cannot be unpacked fails the whole import, so no partial list is
        // returned.
        if (!text)
            return damaged(path, text.error().message);
        texts.append(*text);
    }
    // The commit keeps any table that prepareTable created or rebuilt.
    KV_TRY(transaction.commit());
    return texts;
}

}  // namespace kv::clipman
