#pragma once
// The operations on the ATTACH table: the files and folders attached to notes. Works on the one
// connection of an open KnowledgeBase; every change is its own transaction (an import is one
// transaction with a savepoint per file), values are always bound.
//
// Identifiers are ATTACH.ID values; `folder` 0 is the top level of a note. Long operations
// report to the Progress set with setProgress() and stop when it is cancelled; a name clash asks
// the RenamePrompt set with setRenamePrompt(). Without them the store works quietly and a clash
// cancels. A cancellation comes back as an error with code Cancelled (isSilent()).
//
// Continuation rows (TYP 2) hold content beyond the first piece of a file; every operation here
// skips them in listings and deletes, moves and reads them with their owner (AttachTypes.h).

#include "attachments/AttachContent.h"
#include "attachments/AttachNames.h"
#include "attachments/AttachTypes.h"
#include "common/Result.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QIODevice;

namespace kv {

class KnowledgeBase;
class Progress;
class RenamePrompt;
class SqliteDatabase;
class ContentReader;
struct DiskEntry;

// One entry of dropped data (ImportStreams): a relative path with "\" (or "/") separators, its
// attributes (attr::Directory marks a folder) and, for files, a function that opens its content.
struct DroppedFile {
    QString name;
    quint32 attributes = 0;
    std::function<std::unique_ptr<QIODevice>()> open;  // may answer nullptr: the entry is skipped
    std::optional<double> modified;                    // day count; now when absent
};

// What an import created before it ended, and why it ended (ok, Cancelled, too large, ...).
struct ImportResult {
    QList<AttachId> ids;
    Status status;
};

class AttachStore {
public:
    explicit AttachStore(KnowledgeBase& kb);

    void setProgress(Progress* progress);
    void setRenamePrompt(RenamePrompt* prompt);
    // Bytes per stored piece (tests use small pieces to exercise continuation rows).
    void setPieceBytes(qint64 bytes) { m_pieceBytes = bytes; }

    // --- Queries (never read content) ---
    Result<bool> AttachNameExists(AttachId note, AttachId folder, const QString& name);
    // 0 when there is no folder of that name.
    Result<AttachId> FindAttachFolder(AttachId note, AttachId folder, const QString& name);
    Result<QList<AttachId>> ListAttachChildren(AttachId note, AttachId folder, bool foldersOnly = false);
    Result<bool> HasAttachSubfolders(AttachId note, AttachId folder);
    // ListAttachChildren with each item's record, in one query (the panel's list).
    Result<QList<QPair<AttachId, GetAttachRec>>> ListAttachRecords(AttachId note, AttachId folder);
    // nullopt for a missing row (or a continuation row). `thumbnail` receives THUMB when given.
    Result<std::optional<GetAttachRec>> GetAttach(AttachId id, QByteArray* thumbnail = nullptr);
    // The note a row belongs to; nullopt when missing.
    Result<std::optional<AttachId>> AttachNoteOf(AttachId id);
    // Writes the whole content of a file row to `out`, in blocks; nothing for a missing row.
    Status ReadAttachData(AttachId id, QIODevice& out);
    // The content in memory: for pictures and other small files only.
    Result<QByteArray> ReadAttachBytes(AttachId id);

    // The folder the panel showed last for `note` (NODE.CurrentFolder); 0 when none is stored.
    Result<AttachId> ReadCurrentFolder(AttachId note);
    // Remembers it; nothing happens in a read-only knowledge base.
    Status WriteCurrentFolder(AttachId note, AttachId folder);

    // --- Creating ---
    Result<AttachId> CreateAttachFolder(AttachId note, AttachId folder, const QString& name, quint32 attributes);
    Result<AttachId> AttachFile(AttachId note, AttachId folder, const QString& path);
    // One directory level, recursively; true when the whole directory was taken over.
    Result<bool> ImportFolderContents(AttachId note, AttachId folderRow, const QString& directory);
    ImportResult ImportPaths(AttachId note, AttachId folder, const QStringList& paths);
    ImportResult ImportStreams(AttachId note, AttachId folder, const QList<DroppedFile>& files);

    // --- Changing ---
    // Forbidden characters are removed and the name trimmed; false when nothing changed (empty,
    // same name, or the clash was cancelled). `newName` becomes the name as stored.
    Result<bool> RenameAttach(AttachId note, AttachId id, QString& newName);
    // The identifiers actually moved; a cancelled clash ends the move (result has the error).
    ImportResult MoveAttachments(AttachId note, const QList<AttachId>& ids, AttachId targetFolder);
    // The same into a folder of another note: each item goes with everything below it, ids stay;
    // one transaction, name clashes in the target ask the prompt.
    ImportResult MoveAttachmentsToNote(AttachId note, const QList<AttachId>& ids, AttachId targetNote,
                                       AttachId targetFolder);
    // The item and everything below it, depth first; false when cancelled midway.
    Result<bool> DeleteAttachTree(AttachId note, AttachId id);
    Status DeleteAttachments(AttachId note, const QList<AttachId>& ids);
    Status DeleteNoteAttachments(AttachId note);
    Status SetAttachNote(AttachId id, const QString& comment);
    Status SetAttachAttribute(AttachId id, quint32 attributes);
    // New content from `stream` (read to its end); a cancel or an error keeps the old content.
    // The thumbnail is remade when `displayName` is a picture name.
    Status ReplaceAttachData(AttachId id, const QString& displayName, QIODevice& stream);

    // --- Undo (AttachCommands.h); each call is one transaction ---
    // Name, comment and attribute bits as given (no character filter, no prompt). A name taken
    // in the item's folder meanwhile (an import since) gets the free-name proposal instead.
    Status setAttachFields(AttachId id, const QString& name, const QString& comment, quint32 attributes);
    // What the properties dialog changes, together: the name through RenameAttach (so `name`
    // becomes the stored name; a cancelled prompt keeps the old one), the comment and the bits.
    Status changeAttachProperties(AttachId note, AttachId id, QString& name, const QString& comment,
                                  quint32 attributes);
    // Items back into folders under recorded names; taken names as in setAttachFields.
    struct AttachPlace {
        AttachId id = 0;
        AttachId folder = 0;
        QString name;
    };
    Status placeAttachments(AttachId note, const QList<AttachPlace>& places);
    // Items of `note` (with their branches) into places of `targetNote`, names as in
    // placeAttachments; a missing item fails the whole step.
    Status relocateAttachments(AttachId note, AttachId targetNote, const QList<AttachPlace>& places);
    // Takes the items with everything below them (content pieces too) out of their note without
    // deleting: the rows move to ParentID `key` (negative: no note has it), which no listing of a
    // note reaches. Answers the key, 0 when none of the items exists.
    Result<AttachId> parkAttachments(AttachId note, const QList<AttachId>& ids);
    // Puts parked items back into the note (names taken meanwhile get the free-name proposal).
    Status restoreAttachments(AttachId note, AttachId key);
    // Deletes parked items for good; purgeAllParkedAttachments all of them (after a crash).
    Status purgeParkedAttachments(AttachId key);
    Status purgeAllParkedAttachments();

    // --- Writing to disk (never outside the chosen folder) ---
    // Exactly at `path`; a cancel deletes the partial file.
    Status SaveAttachToFile(AttachId id, const QString& path, bool applyAttributes);
    // The same without progress or cancellation.
    Status SaveAttachToFileQuiet(AttachId id, const QString& path, bool applyAttributes);
    // Files and folder trees into `directory`; clashes on disk ask once.
    Status SaveAttachmentsToFolder(const QList<AttachId>& ids, const QString& directory);

private:
    SqliteDatabase& db();
    Status writable() const;
    Progress& progress() const;
    Status ensureCollation();
    // AttachNameExists, answered from the folder's names read once while an import runs.
    Result<bool> nameTaken(AttachId note, AttachId folder, const QString& name);
    friend class NameCacheScope;
    // Runs the clash loop for `name` in (note, folder); Cancelled when the prompt was cancelled.
    Result<QString> resolveClash(AttachId note, AttachId folder, QString name, NameForm form);
    Result<AttachId> insertRow(AttachId note, AttachId folder, quint8 kind, const QString& name, qint64 size,
                               quint32 attributes, double modified);
    Status storeThumbnail(AttachId id, const QByteArray& picture);
    Result<AttachId> attachFileRow(AttachId note, AttachId folder, const QString& path);
    Result<bool> importLevel(AttachId note, AttachId folderRow, const QString& directory);
    Result<bool> deleteTree(AttachId note, AttachId id);
    Status deleteRow(AttachId note, AttachId id);
    // `name`, or its free-name proposal when another item of the folder has it.
    Result<QString> unclashedName(AttachId note, AttachId folder, AttachId id, const QString& name, NameForm form);
    Status importStream(AttachId note, AttachId folder, const DroppedFile& file, const QString& name,
                        std::optional<AttachId>* created);
    Status writeContentTo(AttachId id, const QString& path, bool applyAttributes, Progress& progress);
    Status writeRecordTo(ContentReader& reader, AttachId id, const GetAttachRec& rec, const QString& path,
                         const DiskEntry& existing, bool applyAttributes, Progress& progress);
    Status writeFileToDisk(ContentReader& reader, const QString& directory, AttachId id, const GetAttachRec& rec);
    Status createDiskFolder(const QString& root, const QString& directory, QString& name);
    Status writeFolderToDisk(ContentReader& reader, const QString& root, AttachId note, AttachId folder,
                             const QString& directory);

    KnowledgeBase& m_kb;
    Progress* m_progress = nullptr;
    RenamePrompt* m_prompt = nullptr;
    qint64 m_pieceBytes = 0;  // 0: PageAlignedPieceBytes of the open file
    // Case-folded names per (note, folder); present only during an import, whose every new row
    // adds its name. A row taken back by a cancel or failure ends the import, so the cache
    // never answers for a name that is not stored.
    std::optional<QHash<QPair<AttachId, AttachId>, QSet<QString>>> m_names;
};

}  // namespace kv
