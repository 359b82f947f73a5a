#pragma once
// Every change the attachment panel makes to the store, in one place: new folders, renames,
// moves, copies, deletions, comments, attribute bits and imports. The panel never calls the
// store's changing operations itself, so that these edits can be routed elsewhere (undo) as a
// whole.

#include "attachments/AttachStore.h"

#include <QPointer>
#include <QStringList>
#include <QUndoStack>

#include <optional>

namespace kv {

class AttachPanelEdits {
public:
    explicit AttachPanelEdits(AttachStore& store) : m_store(store) {}
    // The commands on the stack use this store: they go before it does.
    ~AttachPanelEdits();
    AttachPanelEdits(const AttachPanelEdits&) = delete;
    AttachPanelEdits& operator=(const AttachPanelEdits&) = delete;
    AttachStore& store() { return m_store; }
    // With a stack, every edit (additions too) is an undo command pushed on it; without one
    // they are done for good.
    void setUndoStack(QUndoStack* stack) { m_stack = stack; }

    // `baseName` if free in the folder, otherwise baseName(2), baseName(3), ...
    Result<QString> freeFolderName(AttachId note, AttachId folder, const QString& baseName);
    // A new folder named freeFolderName(baseName) in `folder`.
    Result<AttachId> newFolder(AttachId note, AttachId folder, const QString& baseName);
    // The stored name, or nullopt when nothing changed (empty, same, clash cancelled).
    Result<std::optional<QString>> rename(AttachId note, AttachId id, const QString& name);
    // Refused with "The destination folder is a subfolder of the source folder." when `target`
    // is one of the items or lies below one of them; nothing moves then.
    Status checkMoveTarget(const QList<AttachId>& ids, AttachId target);
    ImportResult move(AttachId note, const QList<AttachId>& ids, AttachId target);
    // Into the top level of `targetNote` (rows dropped on a note of the note tree).
    ImportResult moveToNote(AttachId note, const QList<AttachId>& ids, AttachId targetNote);
    // Copies rows (files with their content, folders with everything below) into `target` of
    // `targetNote`, through memory, one file at a time.
    ImportResult copy(const QList<AttachId>& ids, AttachId targetNote, AttachId target);
    Status remove(AttachId note, const QList<AttachId>& ids);
    Status setComment(AttachId id, const QString& comment);
    Status setAttributes(AttachId id, quint32 attributes);
    // What the properties dialog changes, as one step.
    Status setProperties(AttachId note, AttachId id, const QString& name, const QString& comment, quint32 attributes);
    ImportResult importPaths(AttachId note, AttachId folder, const QStringList& paths);
    ImportResult importStreams(AttachId note, AttachId folder, const QList<DroppedFile>& files);

private:
    // Additions are done first (with progress and cancel), then recorded as one step.
    void recordAdded(AttachId note, const QList<AttachId>& ids, const QString& text);
    ImportResult recordAdded(AttachId note, ImportResult result, const QString& text);
    Status collect(AttachId id, const GetAttachRec& rec, const QString& prefix, QList<DroppedFile>& out);

    // Pushes `command`; the first step's outcome, and the command when it stayed on the stack.
    template <class Command>
    std::pair<Status, Command*> push(Command* command);

    AttachStore& m_store;
    QPointer<QUndoStack> m_stack;
};

}  // namespace kv
