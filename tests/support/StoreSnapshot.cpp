/*
 * Turns a database file into comparable text lines. snapshotFile registers the key of an encrypted
 * file and opens its own connection through the encrypting VFS. It requires a clean integrity
 * check, then dumps each non-index table through valueText. firstDifference compares two such
 * dumps, and the key registration and statements live only for one call.
 */
#include "support/StoreSnapshot.h"

#include "store/CryptoVfs.h"
#include "store/EncryptionHeader.h"
#include "store/PasswordHash.h"
#include "store/SearchIndexTables.h"
#include "store/SqliteDatabase.h"

#include <sqlite3.h>

#include <memory>

namespace kv::test {
namespace {

// Prefixes each value with its storage type, so equal-looking values of different types differ: 42
// gives i:42, NULL gives null, and bytes 01 ff give b:01ff. Floats print 17 significant digits,
// enough to tell any two doubles apart.
QString valueText(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_NULL:
            return QStringLiteral("null");
        case SQLITE_INTEGER:
            return QStringLiteral("i:") + QString::number(sqlite3_column_int64(stmt, column));
        case SQLITE_FLOAT:
            return QStringLiteral("f:") + QString::number(sqlite3_column_double(stmt, column), 'g', 17);
        case SQLITE_TEXT:
            // Text is read with its byte length, so embedded NUL characters are kept.
            return QStringLiteral("t:") +
                   QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                                     sqlite3_column_bytes(stmt, column));
        default: {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, column));
            return QStringLiteral("b:") +
                   QString::fromLatin1(QByteArray(bytes, sqlite3_column_bytes(stmt, column)).toHex());
        }
    }
}

}  // namespace

Result<QStringList> snapshotFile(const QString& path, const QString& password) {
    // Declared before db, so the key registration is destroyed after the connection that uses it.
    std::unique_ptr<crypto::KeyRegistration> keys;
    if (crypto::detectFileKind(path) == crypto::FileKind::Encrypted) {
        auto header = crypto::EncryptionHeader::read(path);
        if (!header)
            return header.error();
        auto material = crypto::unlock(*header, HashPassword(password));
        if (!material)
            return makeError(Failed, QStringLiteral("%1: the password does not open the file").arg(path));
        keys = std::make_unique<crypto::KeyRegistration>(path, *material);
    }
    SqliteDatabase db;
    KV_TRY(db.open(path, SqliteDatabase::Access::ReadWrite, crypto::vfsName()));
    auto check = db.prepare("PRAGMA integrity_check");
    if (!check)
        return check.error();
    auto checked = check->textColumn();
    if (!checked)
        return checked.error();
    // Anything but the single line ok fails, with the integrity check's own lines joined as the
    // message.
    if (*checked != QStringList{QStringLiteral("ok")})
        return makeError(Damaged, checked->join(u'\n'));

    auto tables = db.prepare("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    if (!tables)
        return tables.error();
    auto names = tables->textColumn();
    if (!names)
        return names.error();
    QStringList lines;
    for (const QString& table : *names) {
        // The search index is left out: it is made from the rows, and made again when missing
        // (maintenance leaves it out of the files it writes).
        if (searchindex::isIndexTable(table))
            continue;
        lines << QStringLiteral("table ") + table;
        // Table names are quoted. A table notes holding (1, 'hi', NULL) yields the lines "table
        // notes" and "i:1|t:hi|null".
        const QByteArray sql = "SELECT * FROM \"" + table.toUtf8() + "\" ORDER BY rowid";
        sqlite3_stmt* raw = nullptr;
        if (int rc = sqlite3_prepare_v2(db.handle(), sql.constData(), int(sql.size()), &raw, nullptr); rc != SQLITE_OK)
            return sqliteError(db.handle(), rc);
        const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> stmt(raw, sqlite3_finalize);
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            QStringList values;
            for (int column = 0; column < sqlite3_column_count(stmt.get()); ++column)
                values << valueText(stmt.get(), column);
            lines << values.join(u'|');
        }
        // A step ending in an error rather than SQLITE_DONE fails the snapshot; the unique_ptr
        // finalizes the statement on every return.
        if (rc != SQLITE_DONE)
            return sqliteError(db.handle(), rc);
    }
    return lines;
}

QString firstDifference(const QStringList& expected, const QStringList& actual) {
    for (qsizetype i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        const QString want = expected.value(i, QStringLiteral("(nothing)"));
        const QString got = actual.value(i, QStringLiteral("(nothing)"));
        if (want != got)
            return QStringLiteral("line %1: expected %2, found %3").arg(i).arg(want.left(160), got.left(160));
    }
    return {};
}

}  // namespace kv::test
