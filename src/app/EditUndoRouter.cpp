/*
 * Owns the Undo and Redo actions and routes each trigger either to the editor's actions or to the
 * undo stack, as m_onStack says; focus changes set that flag. update recomputes enabled state and
 * captions after each change of the stack's index or clean state, of an editor action, of the
 * routed side or of the language.
 */
#include "app/EditUndoRouter.h"

#include "i18n/Translator.h"

#include <QAction>
#include <QApplication>
#include <QUndoStack>
#include <QWidget>

namespace kv {

EditUndoRouter::EditUndoRouter(QUndoStack& stack, QAction* editorUndo, QAction* editorRedo, QWidget* editorPane,
                               std::function<bool()> writable, QObject* parent)
    : QObject(parent)
    , m_stack(stack)
    , m_editorUndo(editorUndo)
    , m_editorRedo(editorRedo)
    , m_editorPane(editorPane)
    , m_writable(std::move(writable)) {
    m_undo = new QAction(this);
    m_undo->setObjectName(QStringLiteral("ActionUndo"));
    m_redo = new QAction(this);
    m_redo->setObjectName(QStringLiteral("ActionRedo"));
    // The editor's actions hand their keys over; without them these get the standard ones.
    for (auto [own, editor] : {std::pair{m_undo, editorUndo}, std::pair{m_redo, editorRedo}}) {
        if (editor) {
            own->setShortcuts(editor->shortcuts());
            editor->setShortcuts({});
            connect(editor, &QAction::changed, this, &EditUndoRouter::update);
        }
    }
    // Reached when no editor action was given or it had no keys to hand over.
    if (m_undo->shortcuts().isEmpty())
        m_undo->setShortcut(QKeySequence::Undo);
    if (m_redo->shortcuts().isEmpty())
        m_redo->setShortcut(QKeySequence::Redo);

    connect(m_undo, &QAction::triggered, this, [this] {
        // Checked again at trigger time, since writability can change without any signal reaching
        // update.
        if (m_onStack) {
            if (m_stack.canUndo() && m_writable())
                m_stack.undo();
        } else if (m_editorUndo && m_editorUndo->isEnabled()) {
            m_editorUndo->trigger();
        }
    });
    connect(m_redo, &QAction::triggered, this, [this] {
        if (m_onStack) {
            if (m_stack.canRedo() && m_writable())
                m_stack.redo();
        } else if (m_editorRedo && m_editorRedo->isEnabled()) {
            m_editorRedo->trigger();
        }
    });
    connect(&m_stack, &QUndoStack::indexChanged, this, &EditUndoRouter::update);
    connect(&m_stack, &QUndoStack::cleanChanged, this, &EditUndoRouter::update);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { onFocusChanged(now); });
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, &EditUndoRouter::update);
    update();
}

void EditUndoRouter::addStackPane(QWidget* pane) {
    m_stackPanes.append(pane);
    // Evaluated at once, so a pane that already holds the focus switches the routing without
    // waiting for the next focus change.
    onFocusChanged(QApplication::focusWidget());
}

bool EditUndoRouter::inside(QWidget* widget, QWidget* pane) const {
    return widget && pane && (widget == pane || pane->isAncestorOf(widget));
}

void EditUndoRouter::onFocusChanged(QWidget* now) {
    // Starting from the current side keeps it when the focus lands outside every pane. Stack panes
    // are tested after the editor pane, so a widget inside both routes to the stack.
    bool onStack = m_onStack;
    if (inside(now, m_editorPane))
        onStack = false;
    for (const QPointer<QWidget>& pane : m_stackPanes)
        if (inside(now, pane))
            onStack = true;
    // An unchanged side skips update.
    if (onStack == m_onStack)
        return;
    m_onStack = onStack;
    update();
}

void EditUndoRouter::update() {
    const QString undoCaption = i18n::text("editor.undo");
    const QString redoCaption = i18n::text("editor.redo");
    if (m_onStack) {
        const bool writable = m_writable();
        m_undo->setEnabled(writable && m_stack.canUndo());
        m_redo->setEnabled(writable && m_stack.canRedo());
        const QString undoText = m_stack.undoText();
        const QString redoText = m_stack.redoText();
        // A named stack command gives a caption like "Undo Rename" through shell.undoNamed; with
        // nothing to undo it is the plain caption.
        m_undo->setText(undoText.isEmpty() ? undoCaption : i18n::text("shell.undoNamed").arg(undoText));
        m_redo->setText(redoText.isEmpty() ? redoCaption : i18n::text("shell.redoNamed").arg(redoText));
    } else {
        m_undo->setEnabled(m_editorUndo && m_editorUndo->isEnabled());
        m_redo->setEnabled(m_editorRedo && m_editorRedo->isEnabled());
        // Copies the editor action's text, so both show the same caption.
        m_undo->setText(m_editorUndo ? m_editorUndo->text() : undoCaption);
        m_redo->setText(m_editorRedo ? m_editorRedo->text() : redoCaption);
    }
    m_undo->setToolTip(i18n::asTitle(m_undo->text()));
    m_redo->setToolTip(i18n::asTitle(m_redo->text()));
}

}  // namespace kv
