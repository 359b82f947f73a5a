// The attachment store: queries, folders, renaming, moving, deleting and the row fields. The
// imports live in AttachStoreImport.cpp, the writers to disk in AttachStoreDisk.cpp.

#include "attachments/AttachStore.h"

#include "attachments/RenamePrompt.h"
#include "attachments/Thumbnail.h"
#include "store/DayCount.h"
#include "store/KnowledgeBase.h"
#include "store/Progress.h"
#include "store/SqliteTransaction.h"

#include <QBuffer>
#include <QIODevice>

#include <sqlite3.h>

#include <cstring>

namespace kv {
namespace {

// Rows of one folder of one note. The top level is stored as 0, NULL or '' by older files.
constexpr const char* kInFolder =
    "ParentID = ?1 AND (ParentFolder = ?2 OR (?2 = 0 AND (ParentFolder IS NULL OR ParentFolder = '')))";

// Names compare without regard to case, beyond ASCII too (SQLite's NOCASE folds ASCII only).
int compareNames(void*, int lengthA, const void* a, int lengthB, const void* b) {
    // Registered as the KV_NAME collation with SQLITE_UTF8, so a and b are UTF-8 bytes with
    // explicit lengths and no terminator.
    const auto* pa = static_cast<const unsigned char*>(a);
    const auto* pb = static_cast<const unsigned char*>(b);
    bool ascii = true;
    for (int i = 0; i < lengthA && ascii; ++i)
        ascii = pa[i] < 0x80;
    for (int i = 0; i < lengthB && ascii; ++i)
        ascii = pb[i] < 0x80;
    // An all-ASCII pair folds A to Z and compares bytes. When one string is a prefix of the other,
    // the shorter sorts first: "abc" against "ABCD" gives 3 - 4 = -1.
    if (ascii) {
        const int n = std::min(lengthA, lengthB);
        for (int i = 0; i < n; ++i) {
            const int ca = (pa[i] >= 'A' && pa[i] <= 'Z') ? pa[i] + 32 : pa[i];
            const int cb = (pb[i] >= 'A' && pb[i] <= 'Z') ? pb[i] + 32 : pb[i];
            if (ca != cb)
                return ca - cb;
        }
        return lengthA - lengthB;
    }
    // Any byte of 0x80 or above sends both strings through UTF-8 decoding and a case-insensitive
    // QString compare.
    const QString sa = QString::fromUtf8(static_cast<const char*>(a), lengthA);
    const QString sb = QString::fromUtf8(static_cast<const char*>(b), lengthB);
    return sa.compare(sb, Qt::CaseInsensitive);
}

Error cancelledError() {
    // resolveClash returns this when no new name is given, and RenameAttach turns it into "no
    // change".
    return makeError(Cancelled, QStringLiteral("Cancelled."));
}

}  // namespace

AttachStore::AttachStore(KnowledgeBase& kb) : m_kb(kb) {}

void AttachStore::setProgress(Progress* progress) {
    m_progress = progress;
}

void AttachStore::setRenamePrompt(RenamePrompt* prompt) {
    m_prompt = prompt;
}

SqliteDatabase& AttachStore::db() {
    return m_kb.database({});
}

Progress& AttachStore::progress() const {
    // Without a progress object a do-nothing one is used, so callers can report progress
    // unconditionally.
    return m_progress ? *m_progress : noProgress();
}

Status AttachStore::writable() const {
    if (!m_kb.isOpen())
        return makeError(Failed, QStringLiteral("The knowledge base is not open."));
    if (m_kb.isReadOnly())
        return makeError(ReadOnlyFile, QStringLiteral("The knowledge base is read-only.")).withPath(m_kb.path());
    return {};
}

Status AttachStore::ensureCollation() {
    // Registered on the connection the first time it is needed; a reopened connection lacks it
    // again, which the probe notices.
    sqlite3* handle = db().handle();
    if (!handle)
        return makeError(Failed, QStringLiteral("The knowledge base is not open."));
    sqlite3_stmt* probe = nullptr;
    // Preparing the probe fails while KV_NAME is unknown to this connection; finalizing a null
    // statement does nothing.
    const int rc = sqlite3_prepare_v2(handle, "SELECT 'a' = 'A' COLLATE KV_NAME", -1, &probe, nullptr);
    sqlite3_finalize(probe);
    if (rc == SQLITE_OK)
        return {};
    const int created = sqlite3_create_collation_v2(handle, "KV_NAME", SQLITE_UTF8, nullptr, compareNames, nullptr);
    if (created != SQLITE_OK)
        return sqliteError(handle, created, QStringLiteral("preparing name comparison"));
    return {};
}

// --- Queries ---

Result<bool> AttachStore::AttachNameExists(AttachId note, AttachId folder, const QString& name) {
    KV_TRY(ensureCollation());
    // The match goes through KV_NAME, so "Report" and "report" clash. Rows of type 2 never count.
    auto found = db().queryInt(std::string("SELECT count(*) FROM ATTACH WHERE ") + kInFolder +
                                   " AND TYP IS NOT 2 AND NAME = ?3 COLLATE KV_NAME",
                               0, note, folder, name);
    if (!found)
        return found.error();
    return *found > 0;
}

Result<AttachId> AttachStore::FindAttachFolder(AttachId note, AttachId folder, const QString& name) {
    KV_TRY(ensureCollation());
    // queryInt's default of 0 is the answer when no folder matches; duplicate names resolve to the
    // lowest ID.
    return db().queryInt(std::string("SELECT ID FROM ATTACH WHERE ") + kInFolder +
                             " AND TYP = 1 AND NAME = ?3 COLLATE KV_NAME ORDER BY ID LIMIT 1",
                         0, note, folder, name);
}

Result<QList<AttachId>> AttachStore::ListAttachChildren(AttachId note, AttachId folder, bool foldersOnly) {
    auto stmt = db().prepare(std::string("SELECT ID FROM ATTACH WHERE ") + kInFolder +
                             (foldersOnly ? " AND TYP = 1" : " AND TYP IS NOT 2") + " ORDER BY ID");
    if (!stmt)
        return stmt.error();
    stmt->bindAll(note, folder);
    return stmt->int64Column();
}

Result<bool> AttachStore::HasAttachSubfolders(AttachId note, AttachId folder) {
    auto found =
        db().queryInt(std::string("SELECT count(*) FROM ATTACH WHERE ") + kInFolder + " AND TYP = 1", 0, note, folder);
    if (!found)
        return found.error();
    return *found > 0;
}

namespace {

// The record from columns first .. first + 6: ParentFolder, NAME, NOTE, TYP, FSize, Attribute, Modifed.
GetAttachRec readRecord(const SqliteStatement& stmt, int first) {
    GetAttachRec rec;
    rec.parentFolder = stmt.int64(first);  // NULL and '' read as 0
    rec.name = stmt.text(first + 1);
    rec.note = stmt.text(first + 2);
    rec.kind = quint8(stmt.int64(first + 3));
    rec.size = stmt.int64(first + 4);
    rec.attributes = quint32(stmt.int64(first + 5));
    rec.modified = stmt.real(first + 6);
    // A folder always carries the Directory bit, whatever the stored attributes say.
    if (rec.isFolder())
        rec.attributes |= attr::Directory;
    return rec;
}

}  // namespace

Result<QList<QPair<AttachId, GetAttachRec>>> AttachStore::ListAttachRecords(AttachId note, AttachId folder) {
    auto stmt = db().prepare(
        std::string("SELECT ID, ParentFolder, NAME, NOTE, TYP, FSize, Attribute, Modifed FROM ATTACH WHERE ") +
        kInFolder + " AND TYP IS NOT 2 ORDER BY ID");
    if (!stmt)
        return stmt.error();
    stmt->bindAll(note, folder);
    QList<QPair<AttachId, GetAttachRec>> items;
    for (;;) {
        auto row = stmt->step();
        if (!row)
            return row.error();
        if (!*row)
            return items;
        items.append({stmt->int64(0), readRecord(*stmt, 1)});
    }
}

Result<std::optional<GetAttachRec>> AttachStore::GetAttach(AttachId id, QByteArray* thumbnail) {
    auto stmt = db().prepare(
        "SELECT ParentFolder, NAME, NOTE, TYP, FSize, Attribute, Modifed FROM ATTACH WHERE ID = ?1 AND TYP IS NOT 2");
    if (!stmt)
        return stmt.error();
    stmt->bind(1, id);
    auto row = stmt->step();
    if (!row)
        return row.error();
    if (!*row)
        return std::optional<GetAttachRec>();
    const GetAttachRec rec = readRecord(*stmt, 0);
    if (thumbnail) {
        // Read only when a buffer is passed; no THUMB row leaves the buffer empty.
        auto thumb = db().prepare("SELECT THUMB FROM ATTACH WHERE ID = ?1");
        if (!thumb)
            return thumb.error();
        thumb->bind(1, id);
        auto found = thumb->step();
        if (!found)
            return found.error();
        *thumbnail = *found ? thumb->blob(0) : QByteArray();
    }
    return std::optional<GetAttachRec>(rec);
}

Result<std::optional<AttachId>> AttachStore::AttachNoteOf(AttachId id) {
    auto stmt = db().prepare("SELECT ParentID FROM ATTACH WHERE ID = ?1 AND TYP IS NOT 2");
    if (!stmt)
        return stmt.error();
    stmt->bind(1, id);
    auto row = stmt->step();
    if (!row)
        return row.error();
    // nullopt when the row does not exist or is of type 2.
    return *row ? std::optional<AttachId>(stmt->int64(0)) : std::nullopt;
}

Status AttachStore::ReadAttachData(AttachId id, QIODevice& out) {
    return ReadAttachContent(
        db(), id,
        [&](const char* data, int size) -> Status {
            // A short write becomes a failure carrying the device's error text.
            if (out.write(data, size) != size)
                return makeError(Failed, out.errorString());
            return {};
        },
        noProgress());
}

Result<QByteArray> AttachStore::ReadAttachBytes(AttachId id) {
    QByteArray bytes;
    Status read = ReadAttachContent(
        db(), id,
        [&](const char* data, int size) -> Status {
            bytes.append(data, size);
            return {};
        },
        noProgress());
    if (!read)
        return read.error();
    return bytes;
}

// --- Shared steps ---

Result<bool> AttachStore::nameTaken(AttachId note, AttachId folder, const QString& name) {
    // Without the name cache, every question is a separate query.
    if (!m_names)
        return AttachNameExists(note, folder, name);
    const QPair<AttachId, AttachId> key(note, folder);
    auto it = m_names->find(key);
    if (it == m_names->end()) {
        // The first question about a folder loads all its names, case-folded, into the cache.
        // Later questions are answered from memory, and insertRow keeps the set current.
        auto stmt = db().prepare(std::string("SELECT NAME FROM ATTACH WHERE ") + kInFolder + " AND TYP IS NOT 2");
        if (!stmt)
            return stmt.error();
        stmt->bindAll(note, folder);
        QSet<QString> names;
        for (;;) {
            auto row = stmt->step();
            if (!row)
                return row.error();
            if (!*row)
                break;
            names.insert(stmt->text(0).toCaseFolded());
        }
        it = m_names->insert(key, names);
    }
    return it->contains(name.toCaseFolded());
}

Result<QString> AttachStore::resolveClash(AttachId note, AttachId folder, QString name, NameForm form) {
    for (;;) {
        auto taken = nameTaken(note, folder, name);
        if (!taken)
            return taken.error();
        if (!*taken)
            return name;
        bool failed = false;
        Error error;
        // The predicate answers true for a free candidate. On a store error it records the error
        // and also answers true, only to end the search; the proposal is then discarded.
        const QString proposal = ProposeFreeName(name, form, [&](const QString& candidate) {
            if (failed)
                return true;
            auto exists = nameTaken(note, folder, candidate);
            if (!exists) {
                failed = true;
                error = exists.error();
                return true;
            }
            return !*exists;
        });
        if (failed)
            return error;
        // With no prompt set, or when the prompt gives no name, the clash ends as Cancelled. A
        // name given by the prompt is checked again on the next pass and may meet another clash.
        const std::optional<QString> answer = m_prompt ? m_prompt->askNewName(name, proposal) : std::nullopt;
        if (!answer)
            return cancelledError();
        name = *answer;
    }
}

Result<AttachId> AttachStore::insertRow(AttachId note, AttachId folder, quint8 kind, const QString& name, qint64 size,
                                        quint32 attributes, double modified) {
    // Content goes into pieces afterwards (AttachContent); the row itself stays small.
    KV_TRY(
        db().run("INSERT INTO ATTACH (ParentID, ParentFolder, TYP, NAME, FSize, Attribute, Modifed, NOTE) "
                 "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, '')",
                 note, folder, int(kind), name, size, qint64(attributes), modified));
    if (m_names) {
        // Only a folder already in the cache is updated; an uncached folder reads the new row from
        // the table when it is first asked about.
        if (auto it = m_names->find(qMakePair(note, folder)); it != m_names->end())
            it->insert(name.toCaseFolded());
    }
    return db().lastInsertId();
}

Status AttachStore::storeThumbnail(AttachId id, const QByteArray& picture) {
    const std::optional<QImage> thumb = MakeThumbnail(picture, kThumbnailEdge, kThumbnailEdge);
    // Picture bytes that yield no thumbnail are not an error; the row simply keeps none.
    if (!thumb)
        return {};
    auto stmt = db().prepare("UPDATE ATTACH SET THUMB = ?1 WHERE ID = ?2");
    if (!stmt)
        return stmt.error();
    // The thumbnail is stored encoded as a 24-bit BMP.
    stmt->bindBlob(1, EncodeBmp24(*thumb)).bind(2, id);
    return stmt->run();
}

// --- Folders, names, places ---

Result<AttachId> AttachStore::CreateAttachFolder(AttachId note, AttachId folder, const QString& name,
                                                 quint32 attributes) {
    KV_TRY(writable());
    // The clash is settled, possibly with a prompt, before the transaction opens.
    auto free = resolveClash(note, folder, name, NameForm::Folder);
    if (!free)
        return free.error();
    SqliteTransaction transaction(db());
    KV_TRY(transaction.started());
    // A folder row gets size 0 and the current time as a day count.
    auto id = insertRow(note, folder, AttachFolderKind, *free, 0, attributes, nowDayCount());
    if (!id)
        return id.error();
    KV_TRY(transaction.commit());
    return *id;
}

Result<bool> AttachStore::RenameAttach(AttachId note, AttachId id, QString& newName) {
    KV_TRY(writable());
    auto rec = GetAttach(id);
    if (!rec)
        return rec.error();
    if (!*rec)
        return false;
    // Forbidden characters and surrounding spaces are removed first. An empty result, or the
    // current name, means no change and returns false.
    const QString wanted = RemoveForbiddenChars(newName).trimmed();
    if (wanted.isEmpty() || wanted == (*rec)->name)
        return false;
    // A change of case only is no clash with the item itself.
    QString name = wanted;
    // Example: "report" for an item named "Report" skips the clash check and is stored as typed.
    if (wanted.compare((*rec)->name, Qt::CaseInsensitive) != 0) {
        auto free =
            resolveClash(note, (*rec)->parentFolder, wanted, (*rec)->isFolder() ? NameForm::Folder : NameForm::File);
        // A declined prompt is reported as no change rather than as an error.
        if (!free)
            return free.error().code == Cancelled ? Result<bool>(false) : Result<bool>(free.error());
        name = *free;
    }
    SqliteTransaction transaction(db());
    KV_TRY(transaction.started());
    KV_TRY(db().run("UPDATE ATTACH SET NAME = ?1 WHERE ID = ?2", name, id));
    KV_TRY(transaction.commit());
    // newName is rewritten only after the commit, with the name actually stored.
    newName = name;
    return true;
}

ImportResult AttachStore::MoveAttachments(AttachId note, const QList<AttachId>& ids, AttachId targetFolder) {
    ImportResult result;
    if (Status ok = writable(); !ok) {
        result.status = ok;
        return result;
    }
    SqliteTransaction transaction(db());
    if (!transaction.started()) {
        result.status = transaction.started();
        return result;
    }
    for (AttachId id : ids) {
        auto rec = GetAttach(id);
        if (!rec) {
            result.status = rec.error();
            break;
        }
        // Missing rows and rows already in the target folder are skipped and left out of
        // result.ids.
        if (!*rec || (*rec)->parentFolder == targetFolder)
            continue;
        auto free =
            resolveClash(note, targetFolder, (*rec)->name, (*rec)->isFolder() ? NameForm::Folder : NameForm::File);
        if (!free) {
            result.status = free.error();
            break;
        }
        // Only the folder and the name change. ParentID stays, so this moves rows within their
        // note.
        if (Status moved =
                db().run("UPDATE ATTACH SET NAME = ?1, ParentFolder = ?2 WHERE ID = ?3", *free, targetFolder, id);
            !moved) {
            result.status = moved;
            break;
        }
        result.ids << id;
    }
    // Items moved before a cancel stay moved.
    if (Status committed = transaction.commit(); !committed) {
        // A failed commit keeps nothing, so no IDs are reported as moved.
        result.ids.clear();
        result.status = committed;
    }
    return result;
}

Status AttachStore::deleteRow(AttachId note, AttachId id) {
    // The content pieces are deleted before the row itself.
    KV_TRY(DeleteAttachPieces(db(), id));
    return db().run("DELETE FROM ATTACH WHERE ID = ?1", id);
}

Result<bool> AttachStore::deleteTree(AttachId note, AttachId id) {
    // Children are deleted before their folder, so the folder row goes last.
    auto children = ListAttachChildren(note, id);
    if (!children)
        return children.error();
    // A file has no children; only folders are listed into.
    for (AttachId child : *children) {
        auto done = deleteTree(note, child);
        // An error or a cancel from below stops the walk at once and is passed up.
        if (!done || !*done)
            return done;
    }
    auto rec = GetAttach(id);
    if (!rec)
        return rec.error();
    if (!*rec)
        return true;
    // Each row is announced to the progress before the cancel check. A cancel then stops before
    // that row is deleted and reports false.
    progress().startItem((*rec)->name);
    if (progress().isCancelled())
        return false;
    KV_TRY(deleteRow(note, id));
    return true;
}

Result<bool> AttachStore::DeleteAttachTree(AttachId note, AttachId id) {
    KV_TRY(writable());
    SqliteTransaction transaction(db());
    KV_TRY(transaction.started());
    // The row's own note: a stale or wrong `note` must not leave its children orphaned.
    auto owner = AttachNoteOf(id);
    if (!owner)
        return owner.error();
    // A row that does not exist counts as deleted.
    if (!*owner)
        return true;
    auto done = deleteTree(**owner, id);
    if (!done)
        return done.error();
    // Depth first, so what was deleted before a cancel leaves no orphans: keep it.
    KV_TRY(transaction.commit());
    return *done;
}

Status AttachStore::DeleteAttachments(AttachId note, const QList<AttachId>& ids) {
    KV_TRY(writable());
    // The total is not known here, so the progress runs as a marquee.
    progress().setMarquee(true);
    SqliteTransaction transaction(db());
    KV_TRY(transaction.started());
    for (AttachId id : ids) {
        auto owner = AttachNoteOf(id);
        if (!owner)
            return owner.error();
        // IDs that no longer exist, such as children already deleted with a listed parent, are
        // skipped.
        if (!*owner)
            continue;
        auto done = deleteTree(**owner, id);
        // An error returns without committing this call's deletions.
        if (!done)
            return done.error();
        if (!*done)
            break;  // cancelled: everything not reached stays
    }
    return transaction.commit();
}

Status AttachStore::DeleteNoteAttachments(AttachId note) {
    KV_TRY(writable());
    // Continuation rows carry the note too, so they go with their owners.
    return db().run("DELETE FROM ATTACH WHERE ParentID = ?1", note);
}

Status AttachStore::SetAttachNote(AttachId id, const QString& comment) {
    KV_TRY(writable());
    return db().run("UPDATE ATTACH SET NOTE = ?1 WHERE ID = ?2 AND TYP IS NOT 2", comment, id);
}

Status AttachStore::SetAttachAttribute(AttachId id, quint32 attributes) {
    KV_TRY(writable());
    // Widened to qint64 so high bits stay positive in the column: 0x80000000 is stored as
    // 2147483648.
    return db().run("UPDATE ATTACH SET Attribute = ?1 WHERE ID = ?2 AND TYP IS NOT 2", qint64(attributes), id);
}

}  // namespace kv
