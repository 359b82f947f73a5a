#include "store/KnowledgeBase.h"

#include "store/BoolText.h"
#include "store/PasswordHash.h"
#include "store/Schema.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace kv {
namespace {
constexpr int infoKeyLength = 30;
}

KnowledgeBase::KnowledgeBase() = default;

KnowledgeBase::~KnowledgeBase()
{
    (void)CloseKnowledgeBase();
    setEnginePassword({});
}

QString KnowledgeBase::cannotOpenMessage(const QString& path, int code, const QString& cause)
{
    return QStringLiteral("Cannot open file:'%1' Error code: %2. ErrorMessage: %3").arg(path).arg(code).arg(cause);
}

void KnowledgeBase::setEnginePassword(const QString& hashed)
{
    m_enginePassword.fill(QChar(u'\0'));
    m_enginePassword = hashed;
}

Status KnowledgeBase::OpenKnowledgeBase(const QString& path, const OpenPrompts& prompts)
{
    if (isOpen())
        return makeError(InvalidArgument, QStringLiteral("A knowledge base is already open; close it first."));
    if (path.isEmpty())
        return makeError(InvalidArgument, QStringLiteral("No file name was given."));

    const QFileInfo info(path);
    const bool creating = !info.exists();
    if (creating) {
        std::optional<NewPassword> choice;
        if (prompts.askNewPassword)
            choice = prompts.askNewPassword(path);
        if (!choice)
            return makeError(Cancelled, {});
        if (!choice->password.isEmpty())
            return makeError(Unsupported, QStringLiteral("%1 was not created: this build cannot encrypt knowledge "
                                                         "bases yet. Choose \"No password\" or use a newer version.")
                                              .arg(path));
        setEnginePassword(HashPassword(choice->password));
        m_cipherCode = choice->cipherCode;
    } else if (info.isDir()) {
        return makeError(NotAKnowledgeBase, QStringLiteral("%1 is a folder, not a knowledge base.").arg(path));
    }

    Status opened = openDatabase(path, creating);
    if (!opened) {
        m_db.close();
        m_readOnly = false;
        return opened;
    }
    m_path = path;
    return {};
}

Status KnowledgeBase::openDatabase(const QString& path, bool creating)
{
    const bool writableFile = creating || QFileInfo(path).isWritable();
    m_readOnly = !writableFile;
    using Access = SqliteDatabase::Access;
    const Access access = creating ? Access::ReadWriteCreate : writableFile ? Access::ReadWrite : Access::ReadOnly;
    if (Status status = m_db.open(path, access); !status) {
        return makeError(CannotOpen, cannotOpenMessage(path, CannotOpen, status.error().message));
    }

    // One process at a time: the lock taken here is kept until the connection closes.
    Status locked = m_db.exec("PRAGMA locking_mode = EXCLUSIVE; PRAGMA synchronous = FULL; PRAGMA foreign_keys = OFF");
    if (locked)
        locked = writableFile ? m_db.exec("BEGIN EXCLUSIVE; COMMIT") : m_db.exec("SELECT count(*) FROM sqlite_master");
    if (!locked) {
        const Error& error = locked.error();
        if (error.code == CannotOpen)
            return makeError(CannotOpen, cannotOpenMessage(path, CannotOpen, error.message));
        if (error.code == NotAKnowledgeBase)
            return makeError(NotAKnowledgeBase,
                             QStringLiteral("%1 is not a knowledge base, or it is encrypted or damaged.").arg(path));
        return makeError(error.code, QStringLiteral("%1: %2").arg(path, error.message));
    }

    if (Status known = checkIsKnowledgeBase(creating); !known)
        return makeError(known.error().code, QStringLiteral("%1: %2").arg(path, known.error().message));
    if (Status tables = prepareTables(); !tables)
        return makeError(tables.error().code, QStringLiteral("%1: %2").arg(path, tables.error().message));
    return {};
}

Status KnowledgeBase::checkIsKnowledgeBase(bool creating)
{
    if (creating)
        return {};
    // A database of some other program is left alone rather than given our tables.
    auto ours = m_db.queryInt(
        "SELECT count(*) FROM sqlite_master WHERE type='table' AND name IN ('INFO','NODE','ATTACH')", 0);
    if (!ours)
        return makeError(ours.error().code == Damaged ? Damaged : NotAKnowledgeBase, ours.error().message);
    auto all = m_db.queryInt("SELECT count(*) FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%'", 0);
    if (!all)
        return all.error();
    if (*ours == 0 && *all > 0)
        return makeError(NotAKnowledgeBase, QStringLiteral("the file is a database of another program, not a knowledge base."));
    return {};
}

Status KnowledgeBase::prepareTables()
{
    const TableDef* tables[] = {&schema::infoTable(), &schema::nodeTable(), &schema::attachTable()};
    for (const TableDef* table : tables) {
        if (!m_readOnly) {
            KV_TRY(schema::createOrUpgrade(m_db, *table));
        } else if (!m_db.tableExists(table->name)) {
            return makeError(NotAKnowledgeBase,
                             QStringLiteral("the table %1 is missing and the file is read-only.")
                                 .arg(QLatin1String(table->name)));
        }
        // The "ReadOnly" entry makes the file read-only once INFO is ready, before the others
        // would be upgraded.
        if (table == tables[0] && !m_readOnly && ReadInfoBool(QStringLiteral("ReadOnly"), false)) {
            KV_TRY(m_db.exec("PRAGMA query_only = ON"));
            m_readOnly = true;
        }
    }
    return {};
}

Status KnowledgeBase::CloseKnowledgeBase(const QString& focusedNodeId)
{
    if (!isOpen())
        return {};
    Status stored;
    if (!m_readOnly)
        stored = WriteInfo(QStringLiteral("FocusID"), focusedNodeId);
    m_db.close();
    m_path.clear();
    m_readOnly = false;
    return stored;
}

qint64 KnowledgeBase::fileSize() const { return m_path.isEmpty() ? 0 : QFileInfo(m_path).size(); }

QString KnowledgeBase::ReadInfo(const QString& name, const QString& fallback)
{
    if (name.isEmpty() || !isOpen())
        return fallback;
    auto stmt = m_db.prepare("SELECT VALUE FROM INFO WHERE NAME = ?1 COLLATE NOCASE LIMIT 1");
    if (!stmt)
        return fallback;
    stmt->bind(1, name.left(infoKeyLength));
    auto row = stmt->step();
    if (!row || !*row)
        return fallback;
    return stmt->text(0);
}

qint64 KnowledgeBase::ReadInfoInt(const QString& name, qint64 fallback)
{
    return parseIntText(ReadInfo(name), fallback);
}

bool KnowledgeBase::ReadInfoBool(const QString& name, bool fallback)
{
    return parseBoolText(ReadInfo(name), fallback);
}

Status KnowledgeBase::WriteInfo(const QString& name, const QString& value)
{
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

Status KnowledgeBase::WriteInfoInt(const QString& name, qint64 value)
{
    return WriteInfo(name, QString::number(value));
}

Status KnowledgeBase::WriteInfoBool(const QString& name, bool value) { return WriteInfo(name, boolText(value)); }

}  // namespace kv
