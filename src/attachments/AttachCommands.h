#pragma once
// The attachment edits as undo commands: rename, move to another folder (of the same or another
// note), delete, additions, comment and properties. Each step (the first redo, every undo, every later redo) is one
// store transaction through the AttachStore, which must outlive the commands; ids stay the same through undo and redo,
// so links to attachments keep working.
//
// The first redo asks the store's rename prompt when a name is taken, as the plain operation
// does; undo and later redo write the recorded names back (a name taken meanwhile by an item
// added since gets the free-name proposal). A delete parks the items in the file (out of every
// listing, content included, so that large files cost no memory) until the command leaves the
// stack still done, which deletes them for good; AttachStore::purgeAllParkedAttachments clears
// what a crash leaves.
//
//   stack.push(new RenameAttachCommand(store, note, id, QStringLiteral("b.txt")));
//
// A step that fails or changes nothing (a cancelled prompt, the same name) makes the command
// obsolete, so that the stack drops it; the outcome of the first step can be read through
// reportFirstTo(), later failures through setFailureHandler().

#include "attachments/AttachStore.h"
#include "attachments/AttachTypes.h"
#include "common/Result.h"

#include <QUndoCommand>

#include <functional>

namespace kv {

class AttachCommand : public QUndoCommand {
public:
    // Where the first step's outcome goes; the pointer is dropped after that step.
    void reportFirstTo(Status* outcome) { m_firstOutcome = outcome; }
    // Told when an undo or a later redo fails (the store is unchanged then).
    void setFailureHandler(std::function<void(const Error&)> handler) { m_onFailure = std::move(handler); }

protected:
    AttachCommand(AttachStore& store, const QString& text);
    // Ends a step; a command whose step `changed` nothing (a failure, by default) is obsolete.
    void finish(const Status& status);
    void finish(const Status& status, bool changed);
    bool isFirstStep() const { return !m_stepped; }

    AttachStore& m_store;

private:
    Status* m_firstOutcome = nullptr;
    std::function<void(const Error&)> m_onFailure;
    bool m_stepped = false;
};

class RenameAttachCommand : public AttachCommand {
public:
    RenameAttachCommand(AttachStore& store, AttachId note, AttachId id, const QString& newName);
    void redo() override;
    void undo() override;
    // The name as stored (after the first step: filtered, or as chosen in the prompt).
    const QString& newName() const { return m_newName; }

private:
    void write(const QString& name);

    AttachId m_note;
    AttachId m_id;
    QString m_newName;
    GetAttachRec m_old;
};

class MoveAttachCommand : public AttachCommand {
public:
    MoveAttachCommand(AttachStore& store, AttachId note, const QList<AttachId>& ids, AttachId targetFolder);
    // Into a folder of `targetNote` (the items take their branches along).
    MoveAttachCommand(AttachStore& store, AttachId note, const QList<AttachId>& ids, AttachId targetNote,
                      AttachId targetFolder);
    void redo() override;
    void undo() override;
    // The items actually moved (a cancelled prompt ends the move early).
    QList<AttachId> movedIds() const;

private:
    AttachId m_note;
    QList<AttachId> m_ids;
    AttachId m_targetNote;
    AttachId m_target;
    QList<AttachStore::AttachPlace> m_before;
    QList<AttachStore::AttachPlace> m_after;
};

class DeleteAttachCommand : public AttachCommand {
public:
    DeleteAttachCommand(AttachStore& store, AttachId note, const QList<AttachId>& ids);
    ~DeleteAttachCommand() override;
    void redo() override;
    void undo() override;

private:
    AttachId m_note;
    QList<AttachId> m_ids;
    AttachId m_key = 0;  // the parked set, while done
};

// Items already added (imported, pasted, copied in, a new folder): the first redo has nothing
// left to do; undo parks them as a delete does, and a later redo puts them back.
class AddAttachmentsCommand : public AttachCommand {
public:
    AddAttachmentsCommand(AttachStore& store, AttachId note, const QList<AttachId>& ids, const QString& text);
    ~AddAttachmentsCommand() override;
    void redo() override;
    void undo() override;

private:
    AttachId m_note;
    QList<AttachId> m_ids;
    AttachId m_key = 0;  // the parked set, while undone
};

class SetAttachCommentCommand : public AttachCommand {
public:
    SetAttachCommentCommand(AttachStore& store, AttachId id, const QString& comment);
    void redo() override;
    void undo() override;

private:
    AttachId m_id;
    QString m_comment;
    GetAttachRec m_old;
};

// What the properties dialog changes, as one step: name (through the rename prompt when taken),
// comment and attribute bits.
class SetAttachPropertiesCommand : public AttachCommand {
public:
    SetAttachPropertiesCommand(AttachStore& store, AttachId note, AttachId id, const QString& name,
                               const QString& comment, quint32 attributes);
    void redo() override;
    void undo() override;

private:
    AttachId m_note;
    AttachId m_id;
    GetAttachRec m_new;
    GetAttachRec m_old;
};

}  // namespace kv
