/*
 * Carries out each attachment-panel edit either as an undo command pushed on the optional
 * QUndoStack or, when no stack is set, directly on the AttachStore. Every stack path goes through
 * push, which hands back the outcome of the command's first run and also the command itself if the
 * stack kept it. Imports and copies run on the store first. recordAdded then records them as one
 * AddAttachmentsCommand, so items added before a cancel can still be undone. A copy first flattens
 * the source rows into DroppedFile entries through collect, before anything is written.
 */
#include "attachments/AttachPanelEdits.h"

#include "attachments/AttachCommands.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"

#include <QBuffer>

namespace kv {

// Asks the store once per candidate, in the order "Docs", "Docs(2)", "Docs(3)" and so on, until
// one is free. A store error ends the search and is returned; the loop has no other bound.
Result<QString> AttachPanelEdits::freeFolderName(AttachId note, AttachId folder, const QString& baseName) {
    QString name = baseName;
    for (int k = 2;; ++k) {
        auto taken = m_store.AttachNameExists(note, folder, name);
        if (!taken)
            return taken.error();
        if (!*taken)
            return name;
        name = baseName + QLatin1Char('(') + QString::number(k) + QLatin1Char(')');
    }
}

Result<AttachId> AttachPanelEdits::newFolder(AttachId note, AttachId folder, const QString& baseName) {
    // The name is settled here, so resolveClash inside CreateAttachFolder normally finds it free
    // and does not prompt.
    auto name = freeFolderName(note, folder, baseName);
    if (!name)
        return name.error();
    auto created = m_store.CreateAttachFolder(note, folder, *name, attr::Directory);
    // Recorded with baseName as the undo text, and only when the folder was actually created.
    if (created)
        recordAdded(note, {*created}, baseName);
    return created;
}

AttachPanelEdits::~AttachPanelEdits() {
    // QPointer reads as null once the stack itself is destroyed, so a stack that is already gone
    // is not touched.
    if (m_stack)
        m_stack->clear();
}

template <class Command>
std::pair<Status, Command*> AttachPanelEdits::push(Command* command) {
    Status outcome;
    // Set before the push because QUndoStack::push runs the command at once; the command reports
    // the outcome of that first run here.
    command->reportFirstTo(&outcome);
    // Comparing the index before and after tells whether the command stayed. A kept command sits
    // at index `before`, and the cast back is valid because it is the very object passed in.
    const int before = m_stack->index();
    m_stack->push(command);  // an obsolete command (nothing changed) is deleted by the stack
    Command* kept = m_stack->index() == before + 1
                        ? static_cast<Command*>(const_cast<QUndoCommand*>(m_stack->command(before)))
                        : nullptr;
    return {outcome, kept};
}

Result<std::optional<QString>> AttachPanelEdits::rename(AttachId note, AttachId id, const QString& name) {
    if (m_stack) {
        auto [outcome, command] = push(new RenameAttachCommand(m_store, note, id, name));
        if (!outcome)
            return outcome.error();
        // A dropped command means nothing changed, which is reported as nullopt, the same as an
        // unchanged rename without a stack.
        return command ? std::optional<QString>(command->newName()) : std::nullopt;
    }
    // RenameAttach rewrites its argument with the name it really stored, after forbidden
    // characters and clash renaming, so a copy is passed.
    QString stored = name;
    auto changed = m_store.RenameAttach(note, id, stored);
    if (!changed)
        return changed.error();
    return *changed ? std::optional<QString>(stored) : std::nullopt;
}

Status AttachPanelEdits::checkMoveTarget(const QList<AttachId>& ids, AttachId target) {
    // Walk from the target up to the top level; meeting a moved item means it would go into itself.
    QList<AttachId> chain;
    // The walk ends at the top level (0), at a missing row, or after 10000 steps if parent links
    // ever loop. A move into the top level therefore never fails here.
    for (AttachId at = target; at != 0 && chain.size() < 10000;) {
        chain.append(at);
        auto rec = m_store.GetAttach(at);
        if (!rec)
            return rec.error();
        if (!*rec)
            break;
        at = (*rec)->parentFolder;
    }
    // The target itself is in the chain, so moving a folder onto itself is refused as well.
    for (AttachId id : ids) {
        if (chain.contains(id))
            return makeError(InvalidArgument, i18n::own(i18n::OwnText::DestinationInsideSource));
    }
    return {};
}

ImportResult AttachPanelEdits::move(AttachId note, const QList<AttachId>& ids, AttachId target) {
    if (Status ok = checkMoveTarget(ids, target); !ok)
        return {{}, ok};
    if (m_stack) {
        auto [outcome, command] = push(new MoveAttachCommand(m_store, note, ids, target));
        return {command ? command->movedIds() : QList<AttachId>(), outcome};
    }
    return m_store.MoveAttachments(note, ids, target);
}

ImportResult AttachPanelEdits::moveToNote(AttachId note, const QList<AttachId>& ids, AttachId targetNote) {
    if (m_stack) {
        // Goes to folder 0 of targetNote. No cycle check is made, since the top level cannot lie
        // below a moved item.
        auto [outcome, command] = push(new MoveAttachCommand(m_store, note, ids, targetNote, 0));
        return {command ? command->movedIds() : QList<AttachId>(), outcome};
    }
    return m_store.MoveAttachmentsToNote(note, ids, targetNote, 0);
}

Status AttachPanelEdits::collect(AttachId id, const GetAttachRec& rec, const QString& prefix, QList<DroppedFile>& out) {
    // Paths are joined with backslashes: a folder "A" holding "b.txt" gives "A" and then
    // "A\b.txt".
    const QString path = prefix.isEmpty() ? rec.name : prefix + QLatin1Char('\\') + rec.name;
    DroppedFile entry;
    entry.name = path;
    entry.attributes = rec.attributes;
    entry.modified = rec.modified;
    if (!rec.isFolder()) {
        AttachStore* store = &m_store;
        // Content is read only when the importer opens the entry, so only one file sits in memory
        // at a time. A failed read gives a null device. The lambda keeps a pointer to the store,
        // so the entries must not outlive it.
        entry.open = [store, id]() -> std::unique_ptr<QIODevice> {
            auto bytes = store->ReadAttachBytes(id);
            if (!bytes)
                return nullptr;
            auto buffer = std::make_unique<QBuffer>();
            buffer->setData(*bytes);
            buffer->open(QIODevice::ReadOnly);
            return buffer;
        };
        out.append(entry);
        return {};
    }
    entry.attributes |= attr::Directory;
    // The folder entry is appended before its children, so an importer meets each folder before
    // what it holds.
    out.append(entry);
    // Children are listed in the folder's own note; a folder whose row has vanished contributes
    // only itself.
    auto note = m_store.AttachNoteOf(id);
    if (!note)
        return note.error();
    if (!*note)
        return {};
    auto children = m_store.ListAttachRecords(**note, id);
    if (!children)
        return children.error();
    for (const auto& [child, childRec] : *children)
        KV_TRY(collect(child, childRec, path, out));
    return {};
}

ImportResult AttachPanelEdits::copy(const QList<AttachId>& ids, AttachId targetNote, AttachId target) {
    // The list is complete before anything is written, so a folder copied into itself stops.
    QList<DroppedFile> files;
    for (AttachId id : ids) {
        auto rec = m_store.GetAttach(id);
        if (!rec)
            return {{}, rec.error()};
        // Rows that no longer exist are skipped instead of failing the copy.
        if (!*rec)
            continue;
        if (Status ok = collect(id, **rec, {}, files); !ok)
            return {{}, ok};
    }
    // The added rows are recorded under targetNote, where they now live.
    return recordAdded(targetNote, m_store.ImportStreams(targetNote, target, files), i18n::text("editor.paste"));
}

Status AttachPanelEdits::remove(AttachId note, const QList<AttachId>& ids) {
    if (m_stack)
        return push(new DeleteAttachCommand(m_store, note, ids)).first;
    return m_store.DeleteAttachments(note, ids);
}

Status AttachPanelEdits::setComment(AttachId id, const QString& comment) {
    if (m_stack)
        return push(new SetAttachCommentCommand(m_store, id, comment)).first;
    return m_store.SetAttachNote(id, comment);
}

Status AttachPanelEdits::setAttributes(AttachId id, quint32 attributes) {
    // Goes straight to the store even when an undo stack is set.
    return m_store.SetAttachAttribute(id, attributes);
}

Status AttachPanelEdits::setProperties(AttachId note, AttachId id, const QString& name, const QString& comment,
                                       quint32 attributes) {
    if (m_stack)
        return push(new SetAttachPropertiesCommand(m_store, note, id, name, comment, attributes)).first;
    // Without a stack, each changed field is written on its own, so a failure part way leaves the
    // earlier fields already changed.
    auto old = m_store.GetAttach(id);
    if (!old)
        return old.error();
    if (!*old)
        return makeError(NotFound, QStringLiteral("attachment %1 does not exist").arg(id));
    if (name != (*old)->name) {
        // A rename that changes nothing (nullopt) is not treated as an error.
        auto renamed = rename(note, id, name);
        if (!renamed)
            return renamed.error();
    }
    if (comment != (*old)->note)
        KV_TRY(setComment(id, comment));
    if (attributes != (*old)->attributes)
        KV_TRY(setAttributes(id, attributes));
    return {};
}

ImportResult AttachPanelEdits::importPaths(AttachId note, AttachId folder, const QStringList& paths) {
    return recordAdded(note, m_store.ImportPaths(note, folder, paths), i18n::own(i18n::OwnText::Import));
}

ImportResult AttachPanelEdits::importStreams(AttachId note, AttachId folder, const QList<DroppedFile>& files) {
    return recordAdded(note, m_store.ImportStreams(note, folder, files), i18n::own(i18n::OwnText::Import));
}

void AttachPanelEdits::recordAdded(AttachId note, const QList<AttachId>& ids, const QString& text) {
    // An empty list pushes nothing, so an import that was cancelled before adding anything leaves
    // no undo step.
    if (m_stack && !ids.isEmpty())
        push(new AddAttachmentsCommand(m_store, note, ids, text));
}

ImportResult AttachPanelEdits::recordAdded(AttachId note, ImportResult result, const QString& text) {
    // Items added before a cancel or a failure stay, and can be taken back as one step.
    recordAdded(note, result.ids, text);
    return result;
}

}  // namespace kv
