#pragma once
// The Insert menu of the note editor: every command created in one place, in menu order, with
// one updateActions() that derives the enabled states from the caret. Each command is one undo
// step and leaves the caret on the editor. The main window puts actions() into its Insert menu
// (the picture and hyperlink commands of others go in beside them).
//
// Ids (object names "Action_<id>"): horizontalLine, symbol, file, softBreak, anchor, pageBreak,
// removePageBreak, footnote, endnote, editNote, returnToNote.

#include "common/Result.h"
#include "editor/note/NoteFootnotes.h"

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>

#include <functional>

class QAction;
class QTextCursor;
class QWidget;

namespace kv::editor {

class NoteEditor;

class InsertActions : public QObject {
    Q_OBJECT
public:
    using MessageSink = std::function<void(const QString& title, const QString& message)>;

    InsertActions(NoteEditor* editor, QWidget* owner);

    // Menu contents in order; separators are actions with isSeparator().
    QList<QAction*> actions() const { return m_actions; }
    QAction* action(const QString& id) const { return m_byId.value(id); }

    // A note is shown and may be changed (else only Edit Note and Return to Note, which just
    // move the caret, can be used).
    void setEditable(bool editable);
    void updateActions();
    void retranslate();
    // Where errors go; by default a warning box over the owner.
    void setMessageSink(MessageSink sink) { m_messages = std::move(sink); }

    // The command behaviours, also used by tests without dialogs.
    Status insertFile(const QString& path);
    void insertSymbol(char32_t codePoint, const QString& family);
    bool insertAnchor(const QString& name);
    void insertNote(NoteKind kind);
    void editNote();
    void returnToNote();

private:
    QAction* add(const char* id, const QKeySequence& shortcut = {});
    void separator();
    void fileDialog();
    void symbolDialog();
    void anchorDialog();
    // Runs a cursor command on the editor's cursor as one undo step.
    void edit(const std::function<bool(QTextCursor&)>& command);
    void moveTo(const QTextCursor& cursor);
    void leaveNoteNumber();

    NoteEditor* m_editor;
    QWidget* m_owner;
    bool m_editable = false;
    QList<QAction*> m_actions;
    QHash<QString, QAction*> m_byId;
    MessageSink m_messages;
};

}  // namespace kv::editor
