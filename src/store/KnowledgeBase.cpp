/*
 * Opens, creates, closes and switches the read-only state of one knowledge base file, and reads
 * and writes its INFO name/value entries. OpenKnowledgeBase either creates (asking for a password
 * and writing the encryption header first when one is given) or opens, then calls openFile, which
 * unlocks an encrypted file, registers its keys with the crypto VFS and calls openDatabase to lock
 * the file, check that its tables are ours and create or upgrade them. A Damaged open may lead to
 * a repair and one more open. Keys are registered before the connection opens and dropped only
 * after it closes.
 */
#include "store/KnowledgeBase.h"

#include "store/BoolText.h"
#include "store/CryptoVfs.h"
#include "store/EncryptionHeader.h"
#include "store/KnowledgeBaseCopy.h"
#include "store/PageCipher.h"
#include "store/PasswordHash.h"
#include "store/Progress.h"
#include "store/Repair.h"
#include "store/Schema.h"
#include "store/SearchIndexTables.h"
#include "store/SqliteTransaction.h"
#include "store/StoreLog.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <string>

namespace kv {
namespace {
// INFO names are cut to this many characters on both read and write, so a longer name reaches the
// same entry as its first 30 characters.
constexpr int infoKeyLength = 30;
// Opens that find the file replaced under them (maintenance elsewhere) start again this often.
constexpr int openAttempts = 10;

// Our tables and their identity field: a table of these names without it is not ours.
struct OwnTable {
    const TableDef* def;
    const char* identity;
};
// Matches case-insensitively, as SQLite does for table names; returns null for any table that is
// not one of the three.
const OwnTable* ownTable(const QString& name) {
    static const OwnTable tables[] = {
        {&schema::infoTable(), "NAME"}, {&schema::nodeTable(), "ID"}, {&schema::attachTable(), "ID"}};
    for (const OwnTable& table : tables)
        if (name.compare(QLatin1String(table.def->name), Qt::CaseInsensitive) == 0)
            return &table;
    return nullptr;
}
}  // namespace

KnowledgeBase::KnowledgeBase() = default;

// Closing first may still write the focus entry; the engine password is wiped after that.
KnowledgeBase::~KnowledgeBase() {
    (void)CloseKnowledgeBase();
    setEnginePassword({});
}

QString KnowledgeBase::cannotOpenMessage(const QString& path, int code, const QString& cause) {
    return QStringLiteral("Cannot open file:'%1' Error code: %2. ErrorMessage: %3").arg(path).arg(code).arg(cause);
}

void KnowledgeBase::setEnginePassword(const QString& hashed) {
    // The characters are overwritten only when no other QString shares them, so a copy held
    // elsewhere is never changed through this one.
    if (m_enginePassword.isDetached())
        m_enginePassword.fill(QChar(u'\0'));
    m_enginePassword = hashed;
}

// Creating a file ends with a cancel when no askNewPassword callback is given; an empty password
// from it creates a plain file. The cipher code is checked only when the file will be encrypted.
Status KnowledgeBase::OpenKnowledgeBase(const QString& path, const OpenPrompts& prompts) {
    if (isOpen())
        return makeError(InvalidArgument, QStringLiteral("A knowledge base is already open; close it first."));
    if (path.isEmpty())
        return makeError(InvalidArgument, QStringLiteral("No file name was given."));

    const QFileInfo info(path);
    const bool creating = !info.exists();
    if (creating && prompts.readOnly)
        return makeError(NotFound, QStringLiteral("%1 does not exist.").arg(path)).withPath(path);
    const ReadOnlyRule rule = prompts.readOnly ? ReadOnlyRule::ReadOnlyAccess : ReadOnlyRule::FromFile;
    bool encryptNew = false;
    if (creating) {
        std::optional<NewPassword> choice;
        if (prompts.askNewPassword)
            choice = prompts.askNewPassword(path);
        if (!choice)
            return makeError(Cancelled, {});
        if (!choice->password.isEmpty() && !crypto::isKnownCipher(choice->cipherCode))
            return makeError(InvalidArgument, QStringLiteral("Unknown cipher code %1.").arg(choice->cipherCode));
        setEnginePassword(HashPassword(choice->password));
        m_cipherCode = choice->cipherCode;
        encryptNew = !choice->password.isEmpty();
    } else if (info.isDir()) {
        return makeError(NotAKnowledgeBase, QStringLiteral("%1 is a folder, not a knowledge base.").arg(path));
    }

    // Keys left from an earlier open must not reach the VFS registration of this file.
    m_fileKeys.reset();
    // The header is written before SQLite sees the file, so SQLite's first page lands after the
    // 4096-byte block.
    if (encryptNew)
        KV_TRY(createEncryptedFile(path));
    Status opened = openFile(path, prompts, creating, rule);
    // A repair is offered only for a Damaged error on an existing file opened for writing, and
    // only when the askRepair callback agrees.
    if (!opened && opened.error().code == Damaged && !creating && !prompts.readOnly && prompts.askRepair &&
        prompts.askRepair(path)) {
        QString log;
        Progress& progress = prompts.repairProgress ? *prompts.repairProgress : noProgress();
        closeConnection();  // the repair needs the file to itself
        // m_fileKeys is null for a plain file and holds the unlocked keys for an encrypted one, so
        // the repair reads pages the same way the open did.
        Status repaired = RepairFile(path, m_fileKeys.get(), progress, log);
        if (prompts.repairLog)
            *prompts.repairLog = log;
        if (!repaired) {
            m_fileKeys.reset();
            return repaired;
        }
        // The repaired file already exists, so this open does not create.
        opened = openFile(path, prompts, false, rule);
    }
    if (!opened) {
        closeConnection();
        m_fileKeys.reset();
        m_readOnly = false;
        if (creating)  // nothing is left behind by a creation that failed
            QFile::remove(path);
        return opened;
    }
    m_path = path;
    return {};
}

Status KnowledgeBase::OpenKnowledgeBaseForViewing(const QString& path, const OpenPrompts& prompts) {
    if (isOpen())
        return makeError(InvalidArgument, QStringLiteral("A knowledge base is already open; close it first."));
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return makeError(NotFound, QStringLiteral("%1: no such file.").arg(path)).withPath(path);
    // Set before the inner open so that openDatabase sees it and opens without write access.
    m_viewOnly = true;
    OpenPrompts viewing = prompts;
    viewing.askRepair = nullptr;  // a repair writes
    viewing.readOnly = true;
    Status opened = OpenKnowledgeBase(path, viewing);
    if (!opened)
        m_viewOnly = false;
    return opened;
}

// Derives the keys of a new file and writes its header; the keys are kept only after the header is
// fully on disk.
Status KnowledgeBase::createEncryptedFile(const QString& path) {
    auto keys = std::make_unique<crypto::KeyMaterial>();
    const crypto::EncryptionHeader header = crypto::makeHeader(m_cipherCode, m_enginePassword, *keys);
    if (keys->encryptionKey.empty())
        return makeError(Failed, QStringLiteral("%1: the key could not be derived (out of memory).").arg(path));
    QFile file(path);
    // NewOnly fails when a file appeared at the path since the existence check, so an existing
    // file is never overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return makeError(CannotOpen, cannotOpenMessage(path, CannotOpen, file.errorString())).withPath(path);
    // A short write or failed flush leaves a file without a usable header; it is removed so that
    // no half-made file remains.
    if (file.write(header.toBytes()) != crypto::headerSize || !file.flush()) {
        file.close();
        QFile::remove(path);
        return makeError(Failed, QStringLiteral("%1: %2").arg(path, file.errorString())).withPath(path);
    }
    m_fileKeys = std::move(keys);
    m_fileHeader = std::make_unique<crypto::EncryptionHeader>(header);
    return {};
}

// Tries the engine password already held, then keeps asking until a typed password fits or the
// prompt is cancelled or missing; each typed password replaces the engine password.
Status KnowledgeBase::unlockFile(const QString& path, const OpenPrompts& prompts) {
    auto header = crypto::EncryptionHeader::read(path);
    if (!header)
        return makeError(header.error().code, QStringLiteral("%1: %2").arg(path, header.error().message))
            .withPath(path);
    for (;;) {
        if (auto keys = crypto::unlock(*header, m_enginePassword)) {
            m_fileKeys = std::make_unique<crypto::KeyMaterial>(*keys);
            m_fileHeader = std::make_unique<crypto::EncryptionHeader>(*header);
            m_cipherCode = header->cipherCode;
            return {};
        }
        std::optional<QString> typed;
        if (prompts.askPassword)
            typed = prompts.askPassword(path);
        if (!typed)
            return makeError(PasswordCancelled, QStringLiteral("%1: wrong password.").arg(path));
        setEnginePassword(HashPassword(*typed));
    }
}

Status KnowledgeBase::openFile(const QString& path, const OpenPrompts& prompts, bool creating, ReadOnlyRule rule) {
    // Each attempt starts from a closed connection and freshly read keys, so a retry never reuses
    // the keys of a replaced file.
    for (int attempt = 1;; ++attempt) {
        closeConnection();
        // A creation with a password has made the keys already; otherwise the file tells.
        if (!creating) {
            m_fileKeys.reset();
            if (crypto::detectFileKind(path) == crypto::FileKind::Encrypted)
                KV_TRY(unlockFile(path, prompts));
        }
        if (m_fileKeys)
            m_keys = std::make_unique<crypto::KeyRegistration>(path, *m_fileKeys);
        Status opened = openDatabase(path, creating, rule);
        // Only an existing encrypted file that failed as Damaged is retried, at most openAttempts
        // times in all.
        if (opened || creating || !m_keys || opened.error().code != Damaged || attempt == openAttempts)
            return opened;
        // A password change elsewhere may have put a file with a new salt in place between the
        // reading of the header and the open: its pages only look damaged to the old keys.
        auto header = crypto::EncryptionHeader::read(path);
        // An unchanged salt means the keys were right and the damage is real; only a new salt is
        // worth another attempt.
        if (!header || !m_fileHeader || header->salt == m_fileHeader->salt)
            return opened;
    }
}

void KnowledgeBase::closeConnection() {
    // After a failed write SQLite keeps the journal until the connection reads again, and a
    // close does not read: one read here puts the old pages back and removes the journal while
    // the file is still held (if the disk allows; else the next open does it).
    if (m_db.isOpen())
        (void)m_db.queryInt("SELECT count(*) FROM sqlite_master", 0);
    // The search index takes in what changed, so that the file searches without a write next
    // time, read-only too. Left for later when it fails: the changes stay noted.
    if (m_db.isOpen() && !m_readOnly && searchindex::noteTextExtractor())
        if (Status flushed = searchindex::flushPendingRows(m_db); !flushed)
            qCInfo(storeLog) << "search index left for later:" << flushed.error().message;
    m_db.close();
    // The key registration is dropped only after the connection is closed, as the VFS registration
    // requires.
    m_keys.reset();
}

// Adds the path to the error and rewrites its message by kind; any page that failed its tag turns
// the error into Damaged even when SQLite reported a plain I/O error.
Error KnowledgeBase::openError(const QString& path, const Error& error) const {
    // A page whose tag failed reaches SQLite's open as a plain I/O error; the keys know better.
    const bool damagedPages = m_keys && m_keys->damagedPages() > 0;
    Error result = error;
    result.path = path;
    if (damagedPages || error.code == Damaged || error.code == NotAKnowledgeBase) {
        result.code = damagedPages ? Damaged : error.code;
        result.message = QStringLiteral("%1: not a knowledge base or damaged (%2).").arg(path, error.message);
    } else if (error.code == CannotOpen) {
        result.message = cannotOpenMessage(path, CannotOpen, error.message);
    } else {
        result.message = QStringLiteral("%1: %2").arg(path, error.message);
    }
    qCInfo(storeLog).noquote() << "open failed, code" << result.code << "path" << path << "SQLite code"
                               << result.sqliteCode << "->" << result.message;
    return result;
}

Status KnowledgeBase::lockDatabase(const QString& path, bool creating, bool writableFile) {
    using Access = SqliteDatabase::Access;
    // Creation needs create access; otherwise write access only when the file may be written.
    const Access access = creating ? Access::ReadWriteCreate : writableFile ? Access::ReadWrite : Access::ReadOnly;
    if (Status status = m_db.open(path, access, crypto::vfsName()); !status)
        return status;
    if (m_keys) {
        // Encrypted pages end in their nonce and tag; set before SQLite writes the first page.
        int reserve = m_fileKeys->reservedBytes;
        // The reserve must be set before the page size and before any page is written, so every
        // encrypted page keeps room for its nonce and tag.
        sqlite3_file_control(m_db.handle(), "main", SQLITE_FCNTL_RESERVE_BYTES, &reserve);
        KV_TRY(m_db.exec("PRAGMA page_size = " + std::to_string(m_fileKeys->pageSize)));
    } else if (creating) {
        KV_TRY(m_db.exec("PRAGMA page_size = " + std::to_string(crypto::newFilePageSize())));
    }
    // Temporary data stays in memory so that nothing unencrypted reaches a temporary file.
    KV_TRY(m_db.exec("PRAGMA synchronous = FULL; PRAGMA foreign_keys = OFF; PRAGMA temp_store = MEMORY"));
    // The exclusive hold is what keeps other programs from building copies or replacing the file
    // while it is open.
    return holdExclusively(m_db, writableFile);
}

Status KnowledgeBase::openDatabase(const QString& path, bool creating, ReadOnlyRule rule) {
    const bool readOnlyAccess = m_viewOnly || rule == ReadOnlyRule::ReadOnlyAccess;
    // The file is writable only when neither viewing nor read-only access was asked for and the
    // file system allows writing (a new file always does).
    const bool writableFile = !readOnlyAccess && (creating || QFileInfo(path).isWritable());
    m_readOnly = !writableFile;
    for (int attempt = 1;; ++attempt) {
        const Status locked = lockDatabase(path, creating, writableFile);
        // Maintenance elsewhere puts its rebuilt file in place while holding the old one: a lock
        // won on the old file after that guards nothing, so the open starts again on the new one.
        if (m_db.isOpen() && m_db.fileHasMoved()) {
            m_db.close();
            if (attempt < openAttempts)
                continue;
            return openError(path,
                             makeError(CannotOpen, QStringLiteral("the file is being replaced by another program")));
        }
        if (!locked)
            return openError(path, locked.error());
        break;
    }
    // Holding the file, nothing can be building a copy of it: a copy left beside it was
    // interrupted (it may be a decrypted one) and goes.
    if (!creating && !readOnlyAccess)
        RemoveCopy(maintenanceCopyPath(path));

    // ForceReadOnly applies when the file itself could be written: query_only makes the connection
    // refuse writes without reopening.
    if (rule == ReadOnlyRule::ForceReadOnly && !m_readOnly) {
        KV_TRY(m_db.exec("PRAGMA query_only = ON"));
        m_readOnly = true;
    }
    if (Status known = checkIsKnowledgeBase(creating); !known)
        return openError(path, known.error());
    if (Status tables = prepareTables(rule); !tables)
        return openError(path, tables.error());
    return {};
}

// Skips indexes and search index tables; every other object must be one of our three tables, INFO
// among them, and each table may hold only known fields and must hold its identity field. For
// example, a file holding only NODE fails because INFO is missing, and a file with an extra view
// fails as another program's database.
Status KnowledgeBase::checkIsKnowledgeBase(bool creating) {
    if (creating)
        return {};
    // Only a file of ours, in this or an older layout of our tables, is opened and upgraded; any
    // other database (an empty one too) is left exactly as it is.
    auto objects = m_db.prepare("SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite%'");
    if (!objects)
        return objects.error();
    QList<const OwnTable*> tables;
    for (;;) {
        auto row = objects->step();
        if (!row)
            return row.error();
        if (!*row)
            break;
        const QString type = objects->text(0);
        if (type == QLatin1String("index") || searchindex::isIndexTable(objects->text(1)))
            continue;
        const OwnTable* table = type == QLatin1String("table") ? ownTable(objects->text(1)) : nullptr;
        // Views, triggers and unknown tables all land here.
        if (!table)
            return makeError(NotAKnowledgeBase, QStringLiteral("the file holds a database of another program"));
        tables << table;
    }
    if (tables.isEmpty())
        return makeError(NotAKnowledgeBase, QStringLiteral("the file holds no tables of a knowledge base"));
    if (!tables.contains(ownTable(QStringLiteral("INFO"))))
        return makeError(NotAKnowledgeBase, QStringLiteral("the file holds a database of another program"));
    for (const OwnTable* table : tables) {
        auto stmt = m_db.prepare("SELECT name FROM pragma_table_info(?1)");
        if (!stmt)
            return stmt.error();
        stmt->bind(1, QString::fromLatin1(table->def->name));
        auto present = stmt->textColumn();
        if (!present)
            return present.error();
        bool hasIdentity = false;
        for (const QString& field : *present) {
            const bool known = std::any_of(
                table->def->fields.begin(), table->def->fields.end(),
                [&](const FieldDef& f) { return field.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0; });
            if (!known)
                return makeError(NotAKnowledgeBase, QStringLiteral("the table %1 of the file has a field %2 of "
                                                                   "another program")
                                                        .arg(QLatin1String(table->def->name), field));
            hasIdentity = hasIdentity || field.compare(QLatin1String(table->identity), Qt::CaseInsensitive) == 0;
        }
        if (!hasIdentity)
            return makeError(NotAKnowledgeBase,
                             QStringLiteral("the table %1 of the file lacks its field %2")
                                 .arg(QLatin1String(table->def->name), QLatin1String(table->identity)));
    }
    return {};
}

// Creates or upgrades each table when writable; when read-only, a missing table refuses the file,
// since it cannot be made.
Status KnowledgeBase::prepareTables(ReadOnlyRule rule) {
    const TableDef* tables[] = {&schema::infoTable(), &schema::nodeTable(), &schema::attachTable()};
    for (const TableDef* table : tables) {
        if (!m_readOnly) {
            KV_TRY(schema::createOrUpgrade(m_db, *table));
        } else if (!m_db.tableExists(table->name)) {
            return makeError(
                NotAKnowledgeBase,
                QStringLiteral("the table %1 is missing and the file is read-only.").arg(QLatin1String(table->name)));
        }
        // The "ReadOnly" entry makes the file read-only once INFO is ready, before the others
        // would be upgraded.
        if (table == tables[0] && !m_readOnly && rule == ReadOnlyRule::FromFile &&
            ReadInfoBool(QStringLiteral("ReadOnly"), false)) {
            KV_TRY(m_db.exec("PRAGMA query_only = ON"));
            m_readOnly = true;
        }
    }
    // The search index is a help, never a reason to refuse the file: search scans without it.
    if (!m_readOnly)
        if (Status index = searchindex::attachIndex(m_db); !index)
            qCInfo(storeLog) << "search index not kept:" << index.error().message;
    return {};
}

// The focus entry is written only when it differs from the stored one, so closing an unchanged
// file writes nothing. The close goes ahead even when storing fails, and that error is what is
// returned.
Status KnowledgeBase::CloseKnowledgeBase(const std::optional<QString>& focusedNodeId) {
    if (!isOpen())
        return {};
    Status stored;
    if (focusedNodeId && !m_readOnly) {
        const QString key = QStringLiteral("FocusID");
        auto current = ReadInfoEntry(key);
        if (!current)
            stored = current.error();  // nothing is written to a file that could not be read
        else if (current->value_or(QString()) != *focusedNodeId)
            stored = WriteInfo(key, *focusedNodeId);
    }
    closeConnection();
    m_fileKeys.reset();
    m_path.clear();
    m_readOnly = false;
    m_viewOnly = false;
    return stored;
}

Status KnowledgeBase::SetReadOnly(bool readOnly) {
    if (!isOpen())
        return makeError(InvalidArgument, QStringLiteral("No knowledge base is open."));
    if (m_readOnly == readOnly)
        return {};
    if (m_viewOnly)
        return makeError(ReadOnlyFile, QStringLiteral("The file is open for viewing only."));
    // Copied because a failed reopen below clears m_path.
    const QString path = m_path;
    if (!readOnly && !QFileInfo(path).isWritable()) {
        // Tries to add owner write permission; the file is checked again because the change may
        // not take.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        if (!QFileInfo(path).isWritable())
            return makeError(ReadOnlyFile, QStringLiteral("Access is denied."));
    }
    // The entry must be written while the connection can still write; after the reopen below it
    // could not be.
    if (readOnly)
        KV_TRY(WriteInfoBool(QStringLiteral("ReadOnly"), true));

    // Only the connection closes: the key registration stays so the reopen can read an encrypted
    // file.
    m_db.close();
    Status reopened = openDatabase(path, false, readOnly ? ReadOnlyRule::ForceReadOnly : ReadOnlyRule::ForceWritable);
    // A failed reopen leaves nothing open, matching the state after CloseKnowledgeBase.
    if (!reopened) {
        closeConnection();
        m_fileKeys.reset();
        m_path.clear();
        m_readOnly = false;
        return reopened;
    }
    // Clears the stored read-only mark so that the next ordinary open does not make the file
    // read-only again.
    if (!m_readOnly)
        KV_TRY(WriteInfoBool(QStringLiteral("ReadOnly"), false));
    // The reopen can still end read-only, such as when the file turned out not to be writable.
    if (m_readOnly != readOnly)
        return makeError(ReadOnlyFile, QStringLiteral("Access is denied."));
    return {};
}

qint64 KnowledgeBase::fileSize() const {
    return m_path.isEmpty() ? 0 : QFileInfo(m_path).size();
}

// An empty name gives no entry without a query; a missing name gives an empty optional, and only
// failures of the query are errors.
Result<std::optional<QString>> KnowledgeBase::ReadInfoEntry(const QString& name) {
    if (!isOpen())
        return makeError(InvalidArgument, QStringLiteral("No knowledge base is open."));
    if (name.isEmpty())
        return std::optional<QString>();
    auto stmt = m_db.prepare("SELECT VALUE FROM INFO WHERE NAME = ?1 COLLATE NOCASE LIMIT 1");
    if (!stmt)
        return stmt.error();
    stmt->bind(1, name.left(infoKeyLength));
    auto row = stmt->step();
    if (!row)
        return row.error();
    if (!*row)
        return std::optional<QString>();
    return std::optional<QString>(stmt->text(0));
}

// Any error and any missing entry both give the fallback, so callers cannot tell them apart.
QString KnowledgeBase::ReadInfo(const QString& name, const QString& fallback) {
    if (!isOpen())
        return fallback;
    auto entry = ReadInfoEntry(name);
    return entry ? entry->value_or(fallback) : fallback;
}

qint64 KnowledgeBase::ReadInfoInt(const QString& name, qint64 fallback) {
    return parseIntText(ReadInfo(name), fallback);
}

bool KnowledgeBase::ReadInfoBool(const QString& name, bool fallback) {
    return parseBoolText(ReadInfo(name), fallback);
}

// An empty name or no open file returns success without writing. A new name is inserted even with
// an empty value, while an empty value for an existing name deletes it.
Status KnowledgeBase::WriteInfo(const QString& name, const QString& value) {
    if (name.isEmpty() || !isOpen())
        return {};
    if (m_readOnly)
        return makeError(ReadOnlyFile, QStringLiteral("The knowledge base is read-only."));
    const QString key = name.left(infoKeyLength);
    auto existing = m_db.queryInt("SELECT count(*) FROM INFO WHERE NAME = ?1 COLLATE NOCASE", 0, key);
    if (!existing)
        return existing.error();
    if (*existing == 0)  // the field holds 30 characters: longer names are cut, as the file always did
        return m_db.run("INSERT INTO INFO (NAME, VALUE) VALUES (?1, ?2)", key, value);
    if (value.isEmpty())
        return m_db.run("DELETE FROM INFO WHERE NAME = ?1 COLLATE NOCASE", key);
    return m_db.run("UPDATE INFO SET VALUE = ?2 WHERE NAME = ?1 COLLATE NOCASE", key, value);
}

Status KnowledgeBase::WriteInfoEntries(const QList<QPair<QString, QString>>& entries) {
    if (!isOpen())
        return makeError(InvalidArgument, QStringLiteral("No knowledge base is open."));
    if (m_readOnly)
        return makeError(ReadOnlyFile, QStringLiteral("The knowledge base is read-only."));
    SqliteTransaction transaction(m_db);
    // The first failing entry returns before the commit, so the entries are not committed.
    KV_TRY(transaction.started());
    for (const auto& [name, value] : entries)
        KV_TRY(WriteInfo(name, value));
    return transaction.commit();
}

Status KnowledgeBase::WriteInfoInt(const QString& name, qint64 value) {
    return WriteInfo(name, QString::number(value));
}

Status KnowledgeBase::WriteInfoBool(const QString& name, bool value) {
    return WriteInfo(name, boolText(value));
}

}  // namespace kv
