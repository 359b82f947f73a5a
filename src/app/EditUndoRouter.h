#pragma once
// The Edit menu's Undo and Redo. They act on the pane that has the focus: the note editor's own
// document undo while the focus is in the editor pane, the knowledge base's undo stack while it
// is in a pane whose edits are stack commands (the tree; the attachment panel). Focus elsewhere
// (a tool bar box, the status bar) keeps the pane that had it last. Their enabled state and
// caption follow that pane: "Undo Rename" for a stack command.
//
// The editor's own Undo and Redo actions stay its own (its context menu shows them) but give
// their shortcuts to these two, so that one key press never has two meanings.

#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QUndoStack;
class QWidget;

namespace kv {

class EditUndoRouter : public QObject {
    Q_OBJECT
public:
    // `writable` answers whether the stack may run (a knowledge base open and writable).
    EditUndoRouter(QUndoStack& stack, QAction* editorUndo, QAction* editorRedo, QWidget* editorPane,
                   std::function<bool()> writable, QObject* parent = nullptr);

    // A pane whose edits go onto the stack.
    void addStackPane(QWidget* pane);

    QAction* undoAction() const { return m_undo; }
    QAction* redoAction() const { return m_redo; }
    // True while Undo and Redo act on the stack.
    bool actsOnStack() const { return m_onStack; }
    // Re-derives enabled state and captions (after a switch to or from read-only).
    void update();

private:
    void onFocusChanged(QWidget* now);
    bool inside(QWidget* widget, QWidget* pane) const;

    QUndoStack& m_stack;
    QPointer<QAction> m_editorUndo;
    QPointer<QAction> m_editorRedo;
    QPointer<QWidget> m_editorPane;
    QList<QPointer<QWidget>> m_stackPanes;
    std::function<bool()> m_writable;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    bool m_onStack = false;
};

}  // namespace kv
