/*
 * Each command captures what it needs on its first redo: old name, old places, parked-set key or
 * old fields. Undo and later redos replay those records against the store. Every step ends in
 * AttachCommand::finish, which routes the outcome and marks steps that changed nothing as
 * obsolete. isFirstStep is true only until the first finish, so any code that checks it must run
 * before finish is called.
 */
#include "attachments/AttachCommands.h"

#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "store/StoreLog.h"

namespace kv {
namespace {

// Used when GetAttach succeeds but finds no record for the id.
Error missing(AttachId id) {
    return makeError(NotFound, QStringLiteral("Attachment %1 does not exist.").arg(id));
}

}  // namespace

// --- AttachCommand ------------------------------------------------------------------------------

AttachCommand::AttachCommand(AttachStore& store, const QString& text) : m_store(store) {
    // Every '&' is removed from the translated text, so mnemonic markers in the command text do
    // not appear in the undo stack's text.
    setText(QString(text).remove(QLatin1Char('&')));
}

void AttachCommand::finish(const Status& status) {
    finish(status, status.ok());
}

// Only the first step can write to the pointer set by reportFirstTo. If no pointer was set, a
// first-step failure goes to the failure handler, like later failures. Because the pointer is
// cleared every time, a later step never writes through it.
void AttachCommand::finish(const Status& status, bool changed) {
    const bool first = !m_stepped;
    m_stepped = true;
    if (first && m_firstOutcome)
        *m_firstOutcome = status;
    else if (!status && m_onFailure)
        m_onFailure(status.error());
    m_firstOutcome = nullptr;
    if (!changed)
        setObsolete(true);
}

// --- RenameAttachCommand ------------------------------------------------------------------------

RenameAttachCommand::RenameAttachCommand(AttachStore& store, AttachId note, AttachId id, const QString& newName)
    : AttachCommand(store, i18n::own(i18n::OwnText::Rename)), m_note(note), m_id(id), m_newName(newName) {}

void RenameAttachCommand::write(const QString& name) {
    // Puts the item back into the folder recorded in m_old, under the given name, as a single
    // placement.
    finish(m_store.placeAttachments(m_note, {{m_id, m_old.parentFolder, name}}));
}

void RenameAttachCommand::redo() {
    if (!isFirstStep()) {
        write(m_newName);
        return;
    }
    // A read error and a missing record are kept apart: the first passes the store's error on, the
    // second becomes a NotFound error.
    auto old = m_store.GetAttach(m_id);
    if (!old || !*old) {
        finish(old ? Status(missing(m_id)) : Status(old.error()));
        return;
    }
    // Records the old folder and name before renaming; undo and later redos rely on them.
    m_old = **old;
    auto renamed = m_store.RenameAttach(m_note, m_id, m_newName);
    if (!renamed) {
        finish(renamed.error());
        return;
    }
    finish({}, *renamed);  // the same name, nothing left, or a cancelled prompt: no step
}

void RenameAttachCommand::undo() {
    // Writes the recorded old name back into the recorded folder.
    write(m_old.name);
}

// --- MoveAttachCommand --------------------------------------------------------------------------

MoveAttachCommand::MoveAttachCommand(AttachStore& store, AttachId note, const QList<AttachId>& ids,
                                     AttachId targetFolder)
    : MoveAttachCommand(store, note, ids, note, targetFolder) {}

MoveAttachCommand::MoveAttachCommand(AttachStore& store, AttachId note, const QList<AttachId>& ids, AttachId targetNote,
                                     AttachId targetFolder)
    : AttachCommand(store, i18n::text("tree.move"))
    , m_note(note)
    , m_ids(ids)
    , m_targetNote(targetNote)
    , m_target(targetFolder) {}

// The order of m_after is the order in which MoveAttachmentsToNote reported the items.
QList<AttachId> MoveAttachCommand::movedIds() const {
    QList<AttachId> ids;
    for (const AttachStore::AttachPlace& place : m_after)
        ids.append(place.id);
    return ids;
}

void MoveAttachCommand::redo() {
    if (!isFirstStep()) {
        // A later redo replays the recorded target places, so the store is not asked for new names
        // again.
        finish(m_store.relocateAttachments(m_note, m_targetNote, m_after));
        return;
    }
    // Snapshots every item's place before anything moves. A read error aborts before any change,
    // and ids with no record are left out.
    QHash<AttachId, AttachStore::AttachPlace> before;
    for (AttachId id : m_ids) {
        auto rec = m_store.GetAttach(id);
        if (!rec) {
            finish(rec.error());
            return;
        }
        if (*rec)
            before.insert(id, {id, (*rec)->parentFolder, (*rec)->name});
    }
    // The result holds the ids that were actually moved and a status that may report a cancel or a
    // failure partway through.
    const ImportResult moved = m_store.MoveAttachmentsToNote(m_note, m_ids, m_targetNote, m_target);
    for (AttachId id : moved.ids) {
        auto rec = m_store.GetAttach(id);
        if (!rec || !*rec)
            continue;  // read back right after the move: only a failing file gets here
        m_before.append(before.value(id));
        // Records the name each item has after the move, which may differ from the old one when
        // the prompt supplied a new name.
        m_after.append({id, m_target, (*rec)->name});
    }
    // Items moved before a cancel or a failure stay moved, and their move is a step.
    finish(moved.status, !m_after.isEmpty());
}

void MoveAttachCommand::undo() {
    // Back in the reverse order, so that names are checked against the folders as they were.
    QList<AttachStore::AttachPlace> places(m_before.rbegin(), m_before.rend());
    // Undo moves the items from the target note back to the source note; the list order is
    // reversed as the comment above explains.
    finish(m_store.relocateAttachments(m_targetNote, m_note, places));
}

// --- DeleteAttachCommand ------------------------------------------------------------------------

DeleteAttachCommand::DeleteAttachCommand(AttachStore& store, AttachId note, const QList<AttachId>& ids)
    : AttachCommand(store, i18n::text("tree.delete")), m_note(note), m_ids(ids) {}

// A non-zero key means the items are still parked while the delete is done. Destroying the command
// then removes them for good.
DeleteAttachCommand::~DeleteAttachCommand() {
    if (m_key == 0)
        return;
    // Left parked, they are purged when the file is next opened writable.
    if (Status purged = m_store.purgeParkedAttachments(m_key); !purged)
        qCWarning(storeLog) << "deleted attachments kept for undo stay until the next opening:"
                            << purged.error().message;
}

void DeleteAttachCommand::redo() {
    auto key = m_store.parkAttachments(m_note, m_ids);
    if (!key) {
        finish(key.error());
        return;
    }
    m_key = *key;
    // A key of 0 counts as no change, so the command becomes obsolete.
    finish({}, m_key != 0);
}

void DeleteAttachCommand::undo() {
    const Status restored = m_store.restoreAttachments(m_note, m_key);
    // The key is cleared only when the restore succeeds; after a failed undo the destructor still
    // purges the parked set.
    if (restored)
        m_key = 0;
    finish(restored);
}

// --- AddAttachmentsCommand ---------------------------------------------------------------------

AddAttachmentsCommand::AddAttachmentsCommand(AttachStore& store, AttachId note, const QList<AttachId>& ids,
                                             const QString& text)
    : AttachCommand(store, text), m_note(note), m_ids(ids) {}

// Here a non-zero key means the additions are parked because the command was undone, so they are
// purged when it goes away.
AddAttachmentsCommand::~AddAttachmentsCommand() {
    if (m_key == 0)
        return;
    if (Status purged = m_store.purgeParkedAttachments(m_key); !purged)
        qCWarning(storeLog) << "undone additions kept until the next opening:" << purged.error().message;
}

void AddAttachmentsCommand::redo() {
    if (isFirstStep()) {
        // The items are already in the store, so the first redo only reports a change; an empty id
        // list makes the command obsolete.
        finish({}, !m_ids.isEmpty());
        return;
    }
    const Status restored = m_store.restoreAttachments(m_note, m_key);
    if (restored)
        m_key = 0;
    finish(restored);
}

void AddAttachmentsCommand::undo() {
    auto key = m_store.parkAttachments(m_note, m_ids);
    if (!key) {
        finish(key.error());
        return;
    }
    m_key = *key;
    // finish with an empty status counts as a change, whatever the key.
    finish({});
}

// --- SetAttachCommentCommand --------------------------------------------------------------------

SetAttachCommentCommand::SetAttachCommentCommand(AttachStore& store, AttachId id, const QString& comment)
    : AttachCommand(store, i18n::own(i18n::OwnText::Comment)), m_id(id), m_comment(comment) {}

void SetAttachCommentCommand::redo() {
    if (isFirstStep()) {
        auto old = m_store.GetAttach(m_id);
        if (!old || !*old) {
            finish(old ? Status(missing(m_id)) : Status(old.error()));
            return;
        }
        m_old = **old;
        // An unchanged comment ends the first step as no change, which drops the command.
        if (m_old.note == m_comment) {
            finish({}, false);
            return;
        }
    }
    // The first redo and later redos write the same comment.
    finish(m_store.SetAttachNote(m_id, m_comment));
}

void SetAttachCommentCommand::undo() {
    finish(m_store.SetAttachNote(m_id, m_old.note));
}

// --- SetAttachPropertiesCommand -----------------------------------------------------------------

SetAttachPropertiesCommand::SetAttachPropertiesCommand(AttachStore& store, AttachId note, AttachId id,
                                                       const QString& name, const QString& comment, quint32 attributes)
    : AttachCommand(store, i18n::text("attachments.properties")), m_note(note), m_id(id) {
    // m_new is used only to hold the three requested fields.
    m_new.name = name;
    m_new.note = comment;
    m_new.attributes = attributes;
}

void SetAttachPropertiesCommand::redo() {
    if (!isFirstStep()) {
        // Later redos write the fields directly, with no rename prompt, because the name was
        // settled on the first step.
        finish(m_store.setAttachFields(m_id, m_new.name, m_new.note, m_new.attributes));
        return;
    }
    auto old = m_store.GetAttach(m_id);
    if (!old || !*old) {
        finish(old ? Status(missing(m_id)) : Status(old.error()));
        return;
    }
    m_old = **old;
    const Status changed = m_store.changeAttachProperties(m_note, m_id, m_new.name, m_new.note, m_new.attributes);
    // Compares the requested values with the old record. Example: saving the dialog unchanged
    // succeeds, but differs is false, so the command becomes obsolete.
    const bool differs = m_new.name != m_old.name || m_new.note != m_old.note || m_new.attributes != m_old.attributes;
    finish(changed, changed && differs);
}

void SetAttachPropertiesCommand::undo() {
    finish(m_store.setAttachFields(m_id, m_old.name, m_old.note, m_old.attributes));
}

}  // namespace kv
