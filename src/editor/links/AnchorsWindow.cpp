/*
 * Manages the anchors of the editor's note in a modeless dialog. The dialog has a name field
 * limited to anchor characters, the list of the note's anchor names, and edit, add, delete and
 * close buttons. noteLoaded refills the list when a note is loaded or dropped. caretMoved follows
 * the anchor under the caret and resets the buttons. nameChanged enables add or rename for a valid
 * name not yet listed. Clicking a list entry moves the caret to that anchor. The window's place is
 * restored on construction and stored when it closes, both under one settings section.
 */
#include "editor/links/AnchorsWindow.h"

#include "editor/insert/InsertCommands.h"
#include "editor/links/NoteAnchors.h"
#include "editor/links/WindowPlace.h"
#include "editor/note/LinkEditing.h"
#include "editor/view/NoteEditor.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace kv::editor {
namespace {

// The settings section that holds this window's place, used both to restore and to store it.
const QString kSection = QStringLiteral("BookmarkForm");

}  // namespace

// The editor is used but not owned, and every widget is parented to the dialog.
AnchorsWindow::AnchorsWindow(NoteEditor* editor, QWidget* parent) : QDialog(parent), m_editor(editor) {
    setObjectName(QStringLiteral("AnchorsWindow"));
    setModal(false);
    auto* layout = new QGridLayout(this);
    m_list = new QListWidget(this);
    m_name = new QLineEdit(this);
    // Only the characters of an anchor name get in.
    m_name->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[.0-9a-z]*")), m_name));
    m_edit = new QPushButton(this);
    m_add = new QPushButton(this);
    m_delete = new QPushButton(this);
    m_close = new QPushButton(this);
    auto* listLabel = new QLabel(this);
    auto* nameLabel = new QLabel(this);
    listLabel->setObjectName(QStringLiteral("ListLabel"));
    nameLabel->setObjectName(QStringLiteral("NameLabel"));
    layout->addWidget(nameLabel, 0, 0);
    layout->addWidget(m_name, 1, 0);
    layout->addWidget(listLabel, 2, 0);
    layout->addWidget(m_list, 3, 0);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {m_edit, m_add, m_delete}) {
        // Keeps Return from pressing edit, add or delete.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    // The button column spans rows 1 to 3, beside the name field and the list.
    layout->addLayout(buttons, 1, 1, 3, 1);
    connect(m_name, &QLineEdit::textChanged, this, &AnchorsWindow::nameChanged);
    connect(m_add, &QPushButton::clicked, this, &AnchorsWindow::addAnchor);
    connect(m_edit, &QPushButton::clicked, this, &AnchorsWindow::renameAnchor);
    connect(m_delete, &QPushButton::clicked, this, &AnchorsWindow::deleteAnchor);
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int position = anchorPosition(*m_editor->document(), item->text());
        // A name the document no longer holds gives a negative position and is ignored.
        if (position < 0)
            return;
        QTextCursor caret(m_editor->document());
        caret.setPosition(position);
        m_editor->setTextCursor(caret);
        m_editor->ensureCursorVisible();
    });
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, &AnchorsWindow::retranslate);
    // Called once here, so every text is set before the first show.
    retranslate();

    restoreWindowPlace(this, kSection, false);
}

void AnchorsWindow::retranslate() {
    setWindowTitle(i18n::own(i18n::OwnText::Anchors));
    // The labels are found by the object names set in the constructor, so those names must stay in
    // step with these lookups.
    findChild<QLabel*>(QStringLiteral("ListLabel"))->setText(i18n::own(i18n::OwnText::Anchors));
    findChild<QLabel*>(QStringLiteral("NameLabel"))->setText(i18n::text("links.name"));
    m_edit->setText(i18n::text("links.edit"));
    m_add->setText(i18n::text("links.add"));
    m_delete->setText(i18n::text("links.delete"));
    m_close->setText(i18n::text("links.close"));
}

void AnchorsWindow::done(int result) {
    // accept, reject and closing the window all end here, so the place is stored on every close.
    storeWindowPlace(this, kSection, false);
    QDialog::done(result);
}

QStringList AnchorsWindow::names() const {
    // The list serves as the set of existing names for nameChanged's duplicate check.
    QStringList all;
    for (int i = 0; i < m_list->count(); ++i)
        all << m_list->item(i)->text();
    return all;
}

void AnchorsWindow::noteLoaded(bool hasNote) {
    m_hasNote = hasNote;
    // The list is rebuilt from scratch each time, so names from the previous note never linger.
    m_list->clear();
    m_name->setEnabled(hasNote);
    if (!hasNote) {
        m_name->clear();
        for (QPushButton* button : {m_edit, m_add, m_delete})
            button->setEnabled(false);
        return;
    }
    m_list->addItems(AnchorNames(*m_editor->document()));
    // Syncs the name field and buttons with the anchor at the caret of the new note.
    caretMoved();
}

void AnchorsWindow::caretMoved() {
    if (!m_hasNote)
        return;
    const std::optional<AnchorPlace> place = anchorAtCaret(m_editor->textCursor());
    m_existing = place.has_value();
    {
        // The blocker keeps nameChanged from running for this programmatic text, so the button
        // states set below stand.
        const QSignalBlocker block(m_name);
        m_name->setText(place ? place->name : QString());
    }
    m_list->clearSelection();
    if (place)
        for (QListWidgetItem* item : m_list->findItems(place->name, Qt::MatchExactly))
            item->setSelected(true);
    // The anchor at the caret can be deleted at once; adding or renaming waits for a new name.
    m_edit->setEnabled(false);
    m_add->setEnabled(false);
    m_delete->setEnabled(m_existing && !m_editor->isReadOnly());
}

void AnchorsWindow::nameChanged() {
    const QString name = m_name->text();
    // A rename or add needs a note, an editable editor, a valid name and one not already listed;
    // retyping an existing name disables both.
    const bool usable = m_hasNote && !m_editor->isReadOnly() && isValidAnchorName(name) && !names().contains(name);
    // Rename when the caret is on an anchor, add when it is not.
    m_edit->setEnabled(usable && m_existing);
    m_delete->setEnabled(m_existing && !m_editor->isReadOnly());
    m_add->setEnabled(usable && !m_existing);
}

void AnchorsWindow::addAnchor() {
    const QString name = m_name->text();
    QTextCursor caret = m_editor->textCursor();
    // On failure the dialog is left unchanged.
    if (!InsertAnchor(caret, name))
        return;
    m_list->addItem(name);
    // The new anchor is now the one at the caret, so the same name cannot be added twice and it
    // can be renamed or deleted at once.
    m_existing = true;
    m_edit->setEnabled(true);
    m_delete->setEnabled(true);
    m_add->setEnabled(false);
}

void AnchorsWindow::renameAnchor() {
    // The old name is read before renaming, so the list entry to update can still be found.
    const std::optional<AnchorPlace> place = anchorAtCaret(m_editor->textCursor());
    const QString name = m_name->text();
    if (!place || !renameAnchorAt(m_editor->textCursor(), name))
        return;
    for (QListWidgetItem* item : m_list->findItems(place->name, Qt::MatchExactly))
        item->setText(name);
}

void AnchorsWindow::deleteAnchor() {
    const std::optional<AnchorPlace> place = anchorAtCaret(m_editor->textCursor());
    if (!place || !deleteAnchorAt(m_editor->textCursor()))
        return;
    for (QListWidgetItem* item : m_list->findItems(place->name, Qt::MatchExactly))
        delete item;
    m_existing = false;
    // The name field still holds the removed name, which is no longer listed, so Add can put it
    // back at once.
    m_add->setEnabled(true);
    m_edit->setEnabled(false);
    m_delete->setEnabled(false);
}

}  // namespace kv::editor
