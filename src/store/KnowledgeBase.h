#pragma once
// The open knowledge base: the one connection to a .kvr file, opened exclusively, with its
// document-level values (INFO). Everything else that reads or writes the file goes through the
// connection held here. The object outlives open and close: the engine password stays on it
// so that reopening, or opening another file with the same password, asks nothing.

#include "common/Result.h"
#include "store/SqliteDatabase.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kv {

class Progress;
class AttachStore;
class DirectoryImport;
class KnowledgeBase;
class NodeStore;
struct RowCounts;
namespace crypto {
struct KeyMaterial;
struct EncryptionHeader;
class KeyRegistration;
}  // namespace crypto

struct NewPassword {
    QString password;  // empty: no encryption
    int cipherCode = 1;
};

// The questions an open may need to ask; the program shows dialogs, tests and kvrtool answer
// from data. A missing callback answers "cancel".
struct OpenPrompts {
    // The path does not exist yet: the password and cipher of the new file, or nullopt to cancel.
    std::function<std::optional<NewPassword>(const QString& path)> askNewPassword;
    // The current password does not open the file: the typed password, or nullopt to give up.
    // Asked again while the password does not fit.
    std::function<std::optional<QString>(const QString& path)> askPassword;
    // The file is damaged: true repairs it (into a new file) before opening, false opens it as
    // it is. Missing: open as it is.
    std::function<bool(const QString& path)> askRepair;
    // Progress of that repair; nothing is shown when missing.
    Progress* repairProgress = nullptr;
    // Receives the repair's report (see WriteRepairLog) when given.
    QString* repairLog = nullptr;
    // Opens an existing file without writing to it at all: no upgrade, no search index, the file
    // refused when a table is missing (the source of an import).
    bool readOnly = false;
};

// The key to the connection. Only the stores construct it, so windows and kvrtool reach the file
// through the stores and never through SQL of their own.
class StoreKey {
    StoreKey() = default;
    friend class AttachStore;
    friend class DirectoryImport;
    friend class NodeStore;
    friend class KvrExport;  // copies rows between two open files
    friend class KvrImport;
    friend struct MaintenanceAccess;
    friend struct NoteTextRows;     // the note text functions
    friend struct SearchRows;       // the search over the knowledge base
    friend struct NodeInfoRows;     // the node properties window's write
    friend struct StoreTestAccess;  // tests and benches that build or inspect rows directly
    friend Result<RowCounts> CountRows(KnowledgeBase& kb);
};

class KnowledgeBase {
public:
    KnowledgeBase();
    ~KnowledgeBase();
    KnowledgeBase(const KnowledgeBase&) = delete;
    KnowledgeBase& operator=(const KnowledgeBase&) = delete;

    // Opens `path`, creating it only when nothing exists there (after askNewPassword); an existing
    // file that is not a complete knowledge base of ours is refused and left as it is. Errors with
    // isSilent() are the user's own cancellations. CannotOpen means another process holds it
    // (after a wait of SqliteDatabase::busyTimeoutMs) or it cannot be read. A copy left beside
    // the file by an interrupted maintenance command is removed.
    Status OpenKnowledgeBase(const QString& path, const OpenPrompts& prompts);
    // Opens an existing file for reading only, as a viewer does: nothing is created, upgraded,
    // indexed, removed or written, the file itself least of all (its bytes and time stay), and a
    // damaged file is not repaired. A file lacking one of the three tables is refused.
    Status OpenKnowledgeBaseForViewing(const QString& path, const OpenPrompts& prompts);
    bool isViewOnly() const { return isOpen() && m_viewOnly; }
    // Closes; with a focused node (empty: none) given, a window that showed the tree stores it
    // first, and only when it differs from the stored one: closing after reading writes nothing.
    // Succeeds when nothing is open.
    Status CloseKnowledgeBase(const std::optional<QString>& focusedNodeId = std::nullopt);

    bool isOpen() const { return m_db.isOpen(); }
    bool isReadOnly() const { return m_readOnly; }
    // Whether the open file is encrypted, and with which cipher.
    bool isEncrypted() const { return isOpen() && m_keys != nullptr; }
    int cipherCode() const { return m_cipherCode; }

    // Switches between read-only and writable by closing and reopening; the "ReadOnly" INFO entry
    // follows, so the next open keeps the state. Making writable first gives the file its owner
    // write permission back; a file that stays unwritable fails with ReadOnlyFile.
    Status SetReadOnly(bool readOnly);

    // The engine password kept on the object (HashPassword of the typed text); the next open
    // tries it first. Replacing it wipes the old one from memory.
    void setEnginePassword(const QString& hashed);
    bool hasEnginePassword() const { return !m_enginePassword.isEmpty(); }
    const QString& path() const { return m_path; }
    qint64 fileSize() const;

    // Document-level values. Names are compared case-insensitively on their first 30 characters.
    // The entry's value; nullopt when there is none; an error when the file could not be read.
    Result<std::optional<QString>> ReadInfoEntry(const QString& name);
    // The same with a fallback for a missing entry and for a failed read.
    QString ReadInfo(const QString& name, const QString& fallback = {});
    qint64 ReadInfoInt(const QString& name, qint64 fallback);
    bool ReadInfoBool(const QString& name, bool fallback);
    // An empty value deletes an existing entry (and is stored when there is none). Nothing is
    // written for an empty name; a read-only knowledge base answers ReadOnlyFile.
    Status WriteInfo(const QString& name, const QString& value);
    Status WriteInfoInt(const QString& name, qint64 value);
    Status WriteInfoBool(const QString& name, bool value);
    // Several entries (name, value) by the rules of WriteInfo in one transaction: all are
    // written, or none and the error.
    Status WriteInfoEntries(const QList<QPair<QString, QString>>& entries);

    // The connection, for the stores of the other subsystems (nodes, attachments, search).
    SqliteDatabase& database(StoreKey) { return m_db; }

    // The message shown when a file cannot be opened, in the form users know from the engine.
    static QString cannotOpenMessage(const QString& path, int code, const QString& cause);

private:
    friend struct MaintenanceAccess;
    // ReadOnlyAccess opens the file for reading only, whether or not it could be written.
    enum class ReadOnlyRule { FromFile, ForceReadOnly, ForceWritable, ReadOnlyAccess };

    Status openFile(const QString& path, const OpenPrompts& prompts, bool creating, ReadOnlyRule rule);
    Status unlockFile(const QString& path, const OpenPrompts& prompts);
    Status createEncryptedFile(const QString& path);
    Status openDatabase(const QString& path, bool creating, ReadOnlyRule rule);
    Status lockDatabase(const QString& path, bool creating, bool writableFile);
    Error openError(const QString& path, const Error& error) const;
    Status checkIsKnowledgeBase(bool creating);
    Status prepareTables(ReadOnlyRule rule);
    // Closes the connection without touching INFO (maintenance and read-only switching).
    void closeConnection();

    // Declared before the connection: the keys must outlive it.
    std::unique_ptr<crypto::KeyMaterial> m_fileKeys;  // keys of the open encrypted file
    std::unique_ptr<crypto::KeyRegistration> m_keys;  // the same, registered with the VFS
    SqliteDatabase m_db;
    QString m_path;
    QString m_enginePassword;  // HashPassword of the typed password; never the password itself
    // The header the keys were made for, read before the file was locked: opening the file
    // again while it is held would release the lock (a close drops all of a process's locks).
    std::unique_ptr<crypto::EncryptionHeader> m_fileHeader;
    int m_cipherCode = 1;
    bool m_readOnly = false;
    bool m_viewOnly = false;  // opened for viewing: never written, never switched to writable
};

}  // namespace kv
