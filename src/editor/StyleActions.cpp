/*
 * Binds a note editor to its sheet of paragraph and character templates. It builds one action per
 * template, with paragraph ones grouped and checkable, a combo box of the same templates, fixed
 * actions for adding a style, clearing formats and an inspector window, and an optional menu
 * holding them all. rebuild recreates the template actions and box entries from m_sheet, and
 * updateState reflects the caret's paragraph style back into them. An event filter makes Enter at
 * the end of a heading or title start an unformatted paragraph. Style actions, the box and the
 * edit actions stay disabled until setEditable(true).
 */
#include "editor/StyleActions.h"

#include "editor/note/TextFormatting.h"
#include "editor/view/NoteEditor.h"
#include "i18n/Translator.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTextBlock>
#include <QVBoxLayout>

namespace kv::editor {
namespace {

// Prefixes the key with "styles.", e.g. "inspector" looks up "styles.inspector".
QString text(const QString& key) {
    return i18n::text(("styles." + key.toStdString()).c_str());
}

}  // namespace

StyleActions::StyleActions(NoteEditor* editor, QWidget* owner) : QObject(owner), m_editor(editor), m_owner(owner) {
    m_box = new QComboBox(owner);
    m_box->setObjectName(QStringLiteral("StyleCmb"));
    m_box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // m_updating skips this handler while updateState is setting the box's index itself.
    connect(m_box, &QComboBox::activated, this, [this](int index) {
        if (m_updating)
            return;
        apply(m_box->itemData(index).toString());
        m_editor->setFocus();
    });
    fixedAction("addStyle", "addStyle");
    connect(m_byId["addStyle"], &QAction::triggered, this, &StyleActions::addFromSelection);
    fixedAction("clearFormat", "clearFormat");
    connect(m_byId["clearFormat"], &QAction::triggered, this, [this] { clearFormat(true); });
    fixedAction("clearTextFormat", "clearTextFormat");
    connect(m_byId["clearTextFormat"], &QAction::triggered, this, [this] { clearFormat(false); });
    QAction* inspector = fixedAction("inspector", "inspector");
    inspector->setCheckable(true);
    connect(inspector, &QAction::toggled, this, &StyleActions::showInspector);
    m_paragraphGroup = new QActionGroup(this);
    rebuild();
    m_editor->installEventFilter(this);
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, &StyleActions::updateState);
    connect(m_editor, &QTextEdit::currentCharFormatChanged, this, &StyleActions::updateState);
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, &StyleActions::retranslate);
    retranslate();
    // Every edit action starts disabled.
    setEditable(false);
}

bool StyleActions::eventFilter(QObject* watched, QEvent* event) {
    // Handles only Enter in an editable editor. Keypad Enter counts because KeypadModifier is
    // masked out; Shift+Enter or Ctrl+Enter pass through.
    if (watched != m_editor || event->type() != QEvent::KeyPress || !m_editable)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!enter || (key->modifiers() & ~Qt::KeypadModifier))
        return QObject::eventFilter(watched, event);
    QTextCursor cursor = m_editor->textCursor();
    const QString id = paragraphStyleOf(cursor.block(), m_sheet);
    // A selection, a caret inside the block, or a style other than title or heading* leaves Enter
    // to the editor.
    if (cursor.hasSelection() || !cursor.atBlockEnd() ||
        !(id.startsWith(QLatin1String("heading")) || id == QLatin1String("title")))
        return QObject::eventFilter(watched, event);
    // After a heading or the title the text goes on as a normal paragraph, as in word processors.
    cursor.beginEditBlock();
    // Empty formats keep the heading's block and character formats out of the new paragraph. The
    // edit block makes this one undo step, and returning true stops the editor's own newline.
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.endEditBlock();
    m_editor->setTextCursor(cursor);
    m_editor->ensureCursorVisible();
    return true;
}

// The id keys m_byId and the object name. The caption key is kept as a property so retranslate can
// refresh the text.
QAction* StyleActions::fixedAction(const char* id, const char* key) {
    auto* action = new QAction(this);
    action->setObjectName(QStringLiteral("Action_style_") + QLatin1String(id));
    action->setProperty("captionKey", QString::fromLatin1(key));
    m_byId.insert(QLatin1String(id), action);
    return action;
}

QString StyleActions::caption(const StyleTemplate& style) const {
    if (!style.name.isEmpty())
        return style.name;
    // A template without its own name gets a translated caption. For heading ids, the text after
    // the seven letters of "heading" fills the placeholder, so "heading2" gives "2".
    if (style.id.startsWith(QLatin1String("heading")))
        return text(QStringLiteral("heading")).arg(style.id.mid(7));
    return text(style.id);
}

void StyleActions::rebuild() {
    // Old template actions leave m_byId and are deleted, which also removes them from the owner,
    // the group and any menu. Fixed actions are not in m_styleActions and survive.
    for (QAction* a : std::as_const(m_styleActions)) {
        m_byId.remove(m_byId.key(a));
        delete a;
    }
    m_styleActions.clear();
    for (const StyleTemplate& style : m_sheet.styles()) {
        auto* action = new QAction(caption(style), this);
        action->setObjectName(QStringLiteral("Action_style_") + style.id);
        const QString id = style.id;
        if (style.kind == StyleKind::Paragraph) {
            action->setCheckable(true);
            m_paragraphGroup->addAction(action);
        }
        connect(action, &QAction::triggered, this, [this, id] { apply(id); });
        m_byId.insert(id, action);
        m_styleActions.append(action);
    }
    // Word processors' keys: Ctrl+Shift+N for Normal, Ctrl+Alt+1..3 for the first headings.
    m_byId["normal"]->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    for (int level = 1; level <= 3; ++level)
        m_byId[QStringLiteral("heading%1").arg(level)]->setShortcut(
            QKeySequence(QKeyCombination(Qt::CTRL | Qt::ALT, Qt::Key(Qt::Key_0 + level))));
    // The actions must be on a widget for their shortcuts to fire.
    m_owner->addActions(m_styleActions);

    // Blocked so that clearing and refilling the box emits nothing.
    const QSignalBlocker block(m_box);
    m_box->clear();
    bool characters = false;
    for (const StyleTemplate& style : m_sheet.styles()) {
        // One separator goes before the first character template; later character templates are
        // not separated again.
        if (style.kind == StyleKind::Character && !characters) {
            m_box->insertSeparator(m_box->count());
            characters = true;
        }
        m_box->addItem(caption(style), style.id);
    }
    // Refreshes the menu, the enabled states and the check marks for the new actions, then tells
    // listeners.
    fillMenu();
    setEditable(m_editable);
    updateState();
    emit stylesChanged();
}

void StyleActions::attachMenu(QMenu* menu) {
    m_menu = menu;
    fillMenu();
}

void StyleActions::fillMenu() {
    if (!m_menu)
        return;
    m_menu->clear();
    m_menu->addSection(text(QStringLiteral("paragraphStyles")));
    bool characters = false;
    // m_styleActions is built in m_sheet order, so index i names the same template in both lists.
    for (int i = 0; i < m_styleActions.size(); ++i) {
        if (m_sheet.styles().at(i).kind == StyleKind::Character && !characters) {
            m_menu->addSection(text(QStringLiteral("characterStyles")));
            characters = true;
        }
        m_menu->addAction(m_styleActions.at(i));
    }
    m_menu->addSeparator();
    for (const char* id : {"addStyle", "clearFormat", "clearTextFormat"})
        m_menu->addAction(m_byId[QLatin1String(id)]);
    m_menu->addSeparator();
    m_menu->addAction(m_byId["inspector"]);
}

void StyleActions::noteLoaded(const QString& storedUserStyles) {
    // Most notes bring no templates of their own: the menu and the box stay as they are.
    StyleSheet sheet;
    sheet.loadUserStyles(storedUserStyles);
    // Equal stored text means the same templates, so only the state needs refreshing.
    if (sheet.storedUserStyles() == m_sheet.storedUserStyles()) {
        updateState();
        return;
    }
    m_sheet = sheet;
    rebuild();
}

// The inspector action is not touched here and stays usable in read-only mode. rebuild calls this
// with the current flag so new actions match.
void StyleActions::setEditable(bool editable) {
    m_editable = editable;
    for (QAction* a : std::as_const(m_styleActions))
        a->setEnabled(editable);
    for (const char* id : {"addStyle", "clearFormat", "clearTextFormat"})
        m_byId[QLatin1String(id)]->setEnabled(editable);
    m_box->setEnabled(editable);
}

void StyleActions::apply(const QString& id) {
    const StyleTemplate* style = m_sheet.find(id);
    // Unknown ids, and any id while read-only, do nothing.
    if (!style || !m_editable)
        return;
    QTextCursor cursor = m_editor->textCursor();
    // applyStyle works on a copy of the caret, which is set back so the editor's selection follows
    // the change.
    applyStyle(cursor, *style);
    m_editor->setTextCursor(cursor);
    updateState();
}

void StyleActions::clearFormat(bool paragraphsToo) {
    if (!m_editable)
        return;
    QTextCursor cursor = m_editor->textCursor();
    cursor.beginEditBlock();
    // Clearing everything first makes the paragraph Normal.
    if (paragraphsToo)
        applyStyle(cursor, *m_sheet.find(QStringLiteral("normal")));
    if (paragraphsToo && !cursor.hasSelection()) {
        // The whole paragraph, not only the caret's word.
        QTextCursor paragraph(cursor.block());
        paragraph.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        paragraph.setCharFormat(QTextCharFormat());
    }
    // Then the character formatting of the selection or caret is cleared; all the steps form one
    // undo step.
    clearCharFormat(cursor);
    cursor.endEditBlock();
    m_editor->setTextCursor(cursor);
    updateState();
}

void StyleActions::addFromSelection() {
    if (!m_editable)
        return;
    // m_prompt, when set, replaces the input dialog, with nullopt meaning cancel.
    std::optional<QString> name;
    if (m_prompt) {
        name = m_prompt();
    } else {
        bool ok = false;
        const QString typed = QInputDialog::getText(m_owner, i18n::asTitle(text(QStringLiteral("addStyle"))),
                                                    text(QStringLiteral("namePrompt")), QLineEdit::Normal, {}, &ok);
        if (ok)
            name = typed;
    }
    // A cancelled prompt, or a name of only spaces, adds nothing.
    if (!name || name->trimmed().isEmpty())
        return;
    // rebuild makes the new template's action and box entry, then apply gives the selection the
    // new style.
    const QString id = m_sheet.addFromSelection(m_editor->textCursor(), *name);
    rebuild();
    apply(id);
    // The note changed even where the text looks the same: its templates are stored with it.
    m_editor->document()->setModified(true);
}

void StyleActions::updateState() {
    const QTextCursor cursor = m_editor->textCursor();
    const QString id = paragraphStyleOf(cursor.block(), m_sheet);
    // An id without an action leaves the group's previous check mark as it was.
    if (QAction* current = m_byId.value(id))
        current->setChecked(true);
    m_updating = true;
    // findData gives -1 for an id not in the box, which leaves the box with no current item.
    m_box->setCurrentIndex(m_box->findData(id));
    m_updating = false;
    // Filled only while the inspector window exists; the characters line reads like "Arial, 12 pt,
    // Bold".
    if (m_inspectorText) {
        const StyleTemplate* style = m_sheet.find(id);
        const QFont font = cursor.charFormat().font();
        QStringList marks;
        if (font.bold())
            marks << i18n::asTitle(i18n::text("editor.bold"));
        if (font.italic())
            marks << i18n::asTitle(i18n::text("editor.italic"));
        if (font.underline())
            marks << i18n::asTitle(i18n::text("editor.underline"));
        QString chars = QStringLiteral("%1, %2 pt").arg(font.family()).arg(font.pointSizeF());
        if (!marks.isEmpty())
            chars += QStringLiteral(", ") + marks.join(QStringLiteral(", "));
        m_inspectorText->setText(text(QStringLiteral("paragraph")) + u' ' + (style ? caption(*style) : id) + u'\n' +
                                 text(QStringLiteral("characters")) + u' ' + chars);
    }
}

void StyleActions::showInspector(bool on) {
    if (!on) {
        if (m_inspector)
            m_inspector->close();
        return;
    }
    if (!m_inspector) {
        // A tool window deleted on close. The destroyed handler clears both pointers and unchecks
        // the action with signals blocked, so toggled does not call back into showInspector.
        auto* window = new QDialog(m_owner, Qt::Tool);
        window->setObjectName(QStringLiteral("StyleInspector"));
        window->setAttribute(Qt::WA_DeleteOnClose);
        m_inspectorText = new QLabel(window);
        m_inspectorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto* layout = new QVBoxLayout(window);
        layout->addWidget(m_inspectorText);
        connect(window, &QObject::destroyed, this, [this] {
            m_inspector = nullptr;
            m_inspectorText = nullptr;
            const QSignalBlocker block(m_byId["inspector"]);
            m_byId["inspector"]->setChecked(false);
        });
        m_inspector = window;
        // Sets the new window's title. updateState below fills its label.
        retranslate();
    }
    updateState();
    m_inspector->show();
    m_inspector->raise();
}

void StyleActions::retranslate() {
    for (const char* id : {"addStyle", "clearFormat", "clearTextFormat", "inspector"}) {
        QAction* a = m_byId[QLatin1String(id)];
        a->setText(text(a->property("captionKey").toString()));
        a->setToolTip(i18n::asTitle(a->text()));
    }
    for (int i = 0; i < m_styleActions.size(); ++i) {
        m_styleActions[i]->setText(caption(m_sheet.styles().at(i)));
        m_box->setItemText(m_box->findData(m_sheet.styles().at(i).id), caption(m_sheet.styles().at(i)));
    }
    m_box->setToolTip(i18n::asTitle(i18n::cmd(55)));
    if (m_inspector)
        m_inspector->setWindowTitle(i18n::asTitle(text(QStringLiteral("inspector"))));
    // Refilled so the section titles take the new language.
    fillMenu();
    updateState();
}

}  // namespace kv::editor
