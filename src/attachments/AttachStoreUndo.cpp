// The attachment store's operations for undo: writing recorded fields and places back, and
// parking deleted items until their command is gone; and moves from one note to another, which
// carry whole branches as parking does.

#include "attachments/AttachStore.h"

#include "store/KnowledgeBase.h"
#include "store/SqliteTransaction.h"

namespace kv {
namespace {

// The other items of one folder of one note (the top level is stored as 0, NULL or '').
constexpr const char* kOthersNamed =
    "SELECT count(*) FROM ATTACH WHERE ParentID = ?1 AND (ParentFolder = ?2 OR (?2 = 0 AND "
    "(ParentFolder IS NULL OR ParentFolder = ''))) AND TYP IS NOT 2 AND ID <> ?3 AND NAME = ?4 COLLATE KV_NAME";

// Every row of the branch below (and including) ?1 within note ?2, folders, files and pieces,
// goes to ParentID ?3.
constexpr const char* kMoveBranch =
    "WITH RECURSIVE Branch(ID) AS (SELECT ID FROM ATTACH WHERE ID = ?1 AND ParentID = ?2 "
    "UNION SELECT ATTACH.ID FROM ATTACH JOIN Branch ON ATTACH.ParentFolder = Branch.ID AND ATTACH.ParentID = ?2) "
    "UPDATE ATTACH SET ParentID = ?3 WHERE ID IN Branch";

}  // namespace

// Returns the name unchanged when no other item in that folder of the note has it, comparing with
// KV_NAME and ignoring TYP 2 rows and the item itself. Otherwise ProposeFreeName searches for a
// variant, and each candidate is tested with the same query.
Result<QString> AttachStore::unclashedName(AttachId note, AttachId folder, AttachId id, const QString& name,
                                           NameForm form) {
    // kOthersNamed uses COLLATE KV_NAME, so the collation has to be registered before the first
    // query.
    KV_TRY(ensureCollation());
    auto taken = [&](const QString& candidate) -> Result<bool> {
        auto count = db().queryInt(kOthersNamed, 0, note, folder, id, candidate);
        if (!count)
            return count.error();
        return *count > 0;
    };
    auto first = taken(name);
    if (!first)
        return first.error();
    if (!*first)
        return name;
    // The predicate can only return a bool, so the first query error is kept here. After that,
    // every call returns true without querying, and the proposal is thrown away below.
    std::optional<Error> failed;
    const QString proposal = ProposeFreeName(name, form, [&](const QString& candidate) {
        if (failed)
            return true;
        auto exists = taken(candidate);
        if (!exists) {
            failed = exists.error();
            return true;
        }
        return !*exists;
    });
    if (failed)
        return *failed;
    return proposal;
}

// Writes the name, the comment (column NOTE) and the attributes in one transaction. The name is
// first made free among the item's siblings in its current folder. Every early return happens
// before commit.
Status AttachStore::setAttachFields(AttachId id, const QString& name, const QString& comment, quint32 attributes) {
    KV_TRY(writable());
    SqliteTransaction transaction(db());
    KV_TRY(transaction.started());
    auto rec = GetAttach(id);
    if (!rec)
        return rec.error();
    auto note = AttachNoteOf(id);
    if (!note)
        return note.error();
    // Fails when either lookup found nothing, so no update runs for an item without a note.
    if (!*rec || !*note)
        return makeError(NotFound, QStringLiteral("Attachment %1 does not exist.").arg(id));
    auto free =
        unclashedName(**note, (*rec)->parentFolder, id, name, (*rec)->isFolder() ? NameForm::Folder : NameForm::File);
    if (!free)
        return free.error();
    // The attributes are bound as qint64 so that all 32 unsigned bits stay positive. For example,
    // 0x80000000 is stored as 2147483648.
    KV_TRY(db().run("UPDATE ATTACH SET NAME = ?1, NOTE = ?2, Attribute = ?3 WHERE ID = ?4", *free, comment,
                    qint64(attributes), id));
    return transaction.commit();
}

// The name parameter is in and out. After the call it holds the name that was kept: the new one
// when RenameAttach renamed the item, otherwise the stored one. The comment and attributes are
// written in both cases.
Status AttachStore::changeAttachProperties(AttachId note, AttachId id, QString& name, const QString& comment,
                                           quint32 attributes) {
    KV_TRY(writable());
    SqliteTransaction transaction(db());
    KV_TRY(transaction.started());
    auto rec = GetAttach(id);
    if (!rec)
        return rec.error();
    if (!*rec)
        return makeError(NotFound, QStringLiteral("Attachment %1 does not exist.").arg(id));
    QString wanted = name;
    auto renamed = RenameAttach(note, id, wanted);
    if (!renamed)
        return renamed.error();
    // Example: if wanted is "a" and RenameAttach reports no rename, name becomes the record's old
    // name.
    name = *renamed ? wanted : (*rec)->name;
    KV_TRY(db().run("UPDATE ATTACH SET NOTE = ?1, Attribute = ?2 WHERE ID = ?3", comment, qint64(attributes), id));
    return transaction.commit();
}

// Sets the folder and name of each place inside one note. Each item is checked against its own new
// folder. Any failure returns before commit, so none of the places take effect.
Status AttachStore::placeAttachments(AttachId note, const QList<AttachPlace>& places) {
    KV_TRY(writable());
    SqliteTransaction transaction(db());
    KV_TRY(transaction.started());
    // Places are applied in order, so an item placed earlier already occupies its name when a
    // later place in the same folder is checked.
    for (const AttachPlace& place : places) {
        auto rec = GetAttach(place.id);
        if (!rec)
            return rec.error();
        if (!*rec)
            return makeError(NotFound, QStringLiteral("Attachment %1 does not exist.").arg(place.id));
        auto free = unclashedName(note, place.folder, place.id, place.name,
                                  (*rec)->isFolder() ? NameForm::Folder : NameForm::File);
        if (!free)
            return free.error();
        // The ParentID filter means an item of another note is left untouched, and no error is
        // raised for it.
        KV_TRY(db().run("UPDATE ATTACH SET NAME = ?1, ParentFolder = ?2 WHERE ID = ?3 AND ParentID = ?4", *free,
                        place.folder, place.id, note));
    }
    return transaction.commit();
}

// Same-note moves go to MoveAttachments. Across notes, items that are gone or belong to another
// note are skipped. A failed clash resolution stops the loop but keeps and commits the moves
// already made. Any other failure returns with an empty id list.
ImportResult AttachStore::MoveAttachmentsToNote(AttachId note, const QList<AttachId>& ids, AttachId targetNote,
                                                AttachId targetFolder) {
    if (note == targetNote)
        return MoveAttachments(note, ids, targetFolder);
    ImportResult result;
    auto fail = [&result](const Status& status) {
        result.ids.clear();
        result.status = status;
        return result;
    };
    if (Status ok = writable(); !ok)
        return fail(ok);
    SqliteTransaction transaction(db());
    if (!transaction.started())
        return fail(transaction.started());
    for (AttachId id : ids) {
        auto owner = AttachNoteOf(id);
        if (!owner)
            return fail(owner.error());
        auto rec = GetAttach(id);
        if (!rec)
            return fail(rec.error());
        // An item whose ancestor was moved earlier in the list already belongs to targetNote, so
        // it is skipped and stays inside its moved parent.
        if (!*owner || **owner != note || !*rec)
            continue;  // gone, below an item moved before, or of another note
        auto free = resolveClash(targetNote, targetFolder, (*rec)->name,
                                 (*rec)->isFolder() ? NameForm::Folder : NameForm::File);
        if (!free) {
            result.status = free.error();
            break;  // items moved before a cancel stay moved, as in MoveAttachments
        }
        // The top item first gets its new folder while it is still in note. kMoveBranch matches on
        // ParentID = note, so the branch has to be carried after this update and not before.
        if (Status moved =
                db().run("UPDATE ATTACH SET NAME = ?1, ParentFolder = ?2 WHERE ID = ?3", *free, targetFolder, id);
            !moved)
            return fail(moved);
        if (Status carried = db().run(kMoveBranch, id, note, targetNote); !carried)
            return fail(carried);
        result.ids << id;
    }
    if (Status committed = transaction.commit(); !committed)
        return fail(committed);
    return result;
}

// Undoes a move between notes with recorded places. Unlike MoveAttachmentsToNote, any item that is
// missing or not in note aborts everything with NotFound.
Status AttachStore::relocateAttachments(AttachId note, AttachId targetNote, const QList<AttachPlace>& places) {
    if (note == targetNote)
        return placeAttachments(note, places);
    KV_TRY(writable());
    SqliteTransaction transaction(db());
    KV_TRY(transaction.started());
    for (const AttachPlace& place : places) {
        auto owner = AttachNoteOf(place.id);
        if (!owner)
            return owner.error();
        auto rec = GetAttach(place.id);
        if (!rec)
            return rec.error();
        if (!*owner || **owner != note || !*rec)
            return makeError(NotFound, QStringLiteral("Attachment %1 does not exist.").arg(place.id));
        auto free = unclashedName(targetNote, place.folder, place.id, place.name,
                                  (*rec)->isFolder() ? NameForm::Folder : NameForm::File);
        if (!free)
            return free.error();
        KV_TRY(db().run("UPDATE ATTACH SET NAME = ?1, ParentFolder = ?2 WHERE ID = ?3", *free, place.folder, place.id));
        KV_TRY(db().run(kMoveBranch, place.id, note, targetNote));
    }
    return transaction.commit();
}

// Moves whole branches to a negative ParentID, which takes them out of every note, and returns
// that key. The key is 0 when nothing was parked. Example: with ids {12, 15} and 15 inside 12, the
// key is -12 and 15 travels with 12's branch.
Result<AttachId> AttachStore::parkAttachments(AttachId note, const QList<AttachId>& ids) {
    KV_TRY(writable());
    SqliteTransaction transaction(db());
    KV_TRY(transaction.started());
    AttachId key = 0;
    for (AttachId id : ids) {
        auto owner = AttachNoteOf(id);
        if (!owner)
            return owner.error();
        if (!*owner || **owner != note)
            continue;  // gone already (below an item parked before) or of another note
        if (key == 0)
            key = -id;  // ids are never reused, so no other parked set has this key
        KV_TRY(db().run(kMoveBranch, id, note, key));
    }
    KV_TRY(transaction.commit());
    return key;
}

// Only negative keys name parked sets. Top items are the parked rows whose ParentFolder is not
// another row of the set; 0 means the top level. Their names are made free in note, then every row
// of the set returns.
Status AttachStore::restoreAttachments(AttachId note, AttachId key) {
    KV_TRY(writable());
    if (key >= 0)
        return makeError(InvalidArgument, QStringLiteral("No parked attachments have key %1.").arg(key));
    SqliteTransaction transaction(db());
    KV_TRY(transaction.started());
    // The top items of the parked set go back into folders where names may be taken since.
    auto stmt = db().prepare(
        "SELECT ID, coalesce(ParentFolder, 0), NAME, TYP FROM ATTACH WHERE ParentID = ?1 AND TYP IS NOT 2 AND "
        "coalesce(ParentFolder, 0) NOT IN (SELECT ID FROM ATTACH WHERE ParentID = ?1)");
    if (!stmt)
        return stmt.error();
    stmt->bind(1, key);
    struct Top {
        AttachId id;
        AttachId folder;
        QString name;
        bool folderKind;
    };
    // All rows are read before any UPDATE runs, so the statement has finished stepping before the
    // table changes.
    QList<Top> tops;
    for (;;) {
        auto row = stmt->step();
        if (!row)
            return row.error();
        if (!*row)
            break;
        tops.append({stmt->int64(0), stmt->int64(1), stmt->text(2), stmt->int64(3) == AttachFolderKind});
    }
    // Names are checked while the set is still parked, so the parked rows themselves never count
    // as occupying a name in note.
    for (const Top& top : tops) {
        auto free =
            unclashedName(note, top.folder, top.id, top.name, top.folderKind ? NameForm::Folder : NameForm::File);
        if (!free)
            return free.error();
        if (*free != top.name)
            KV_TRY(db().run("UPDATE ATTACH SET NAME = ?1 WHERE ID = ?2", *free, top.id));
    }
    // A single statement returns every row of the set, including nested items and pieces.
    KV_TRY(db().run("UPDATE ATTACH SET ParentID = ?1 WHERE ParentID = ?2", note, key));
    return transaction.commit();
}

// A non-negative key returns success without deleting anything, so rows that belong to a note are
// never removed here.
Status AttachStore::purgeParkedAttachments(AttachId key) {
    KV_TRY(writable());
    if (key >= 0)
        return {};
    return db().run("DELETE FROM ATTACH WHERE ParentID = ?1", key);
}

Status AttachStore::purgeAllParkedAttachments() {
    KV_TRY(writable());
    return db().run("DELETE FROM ATTACH WHERE ParentID < 0");
}

}  // namespace kv
