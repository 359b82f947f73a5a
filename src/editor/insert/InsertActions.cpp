/*
 * Builds every Insert command as a QAction owned by this object, keeps them with separators in
 * menu order, and indexes the named ones by id, then wires each trigger to its command. Editing
 * commands go through edit(), which runs a cursor function inside one edit block; only on success
 * does it put the cursor back on the editor and reset the typing format. Note commands and caret
 * jumps go through moveTo() instead. updateActions() reruns on caret and selection changes, on
 * setEditable and after each edit, so enabled states follow the caret. Captions are reread on
 * every language change, and file errors go to the message sink.
 */
#include "editor/insert/InsertActions.h"

#include "common/SettingsStore.h"
#include "editor/insert/InsertCommands.h"
#include "editor/insert/InsertFile.h"
#include "editor/insert/SymbolDialog.h"
#include "editor/insert/UnicodeBlocks.h"
#include "editor/view/NoteEditor.h"
#include "i18n/ErrorText.h"
#include "i18n/Translator.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTextDocument>

namespace kv::editor {

namespace {

// The commands that were already in the Insert menu keep their captions there.
QString captionKey(const QString& id) {
    // Ids in this list take their caption key under "pages.", all others under "inserts.":
    // "symbol" gives "pages.symbol", "footnote" gives "inserts.footnote".
    static const QStringList older{"horizontalLine", "pageBreak", "removePageBreak", "softBreak", "symbol", "anchor"};
    return (older.contains(id) ? QStringLiteral("pages.") : QStringLiteral("inserts.")) + id;
}

QString caption(const QString& id) {
    return i18n::text(captionKey(id).toUtf8().constData());
}

QString fileFilters() {
    const auto filter = [](const char* key, const char* patterns) {
        return i18n::text(key) + QStringLiteral(" (") + QLatin1String(patterns) + QLatin1Char(')');
    };
    // Entries are joined with ";;" as QFileDialog expects, each shaped like "Text files (*.txt)";
    // the first, listing every supported pattern, is the one the dialog starts with.
    return QStringList{filter("inserts.allSupported", "*.txt *.htm *.html *.md *.markdown *.rvf"),
                       filter("inserts.textFiles", "*.txt"),
                       filter("inserts.htmlFiles", "*.htm *.html"),
                       filter("inserts.markdownFiles", "*.md *.markdown"),
                       filter("inserts.noteFiles", "*.rvf"),
                       filter("inserts.allFiles", "*")}
        .join(QStringLiteral(";;"));
}

}  // namespace

InsertActions::InsertActions(NoteEditor* editor, QWidget* owner) : QObject(owner), m_editor(editor), m_owner(owner) {
    // The default sink is set before any command can run; setMessageSink replaces it, and an empty
    // sink silences file errors because fileDialog() checks it before calling.
    m_messages = [this](const QString& title, const QString& message) {
        QMessageBox::warning(m_owner, title, message);
    };
    connect(add("horizontalLine"), &QAction::triggered, this, [this] {
        edit([](QTextCursor& c) {
            InsertHorizontalLine(c);
            return true;
        });
    });
    // Separators go only into m_actions, never into m_byId, so retranslate() and action(id) never
    // see them.
    separator();
    connect(add("symbol"), &QAction::triggered, this, &InsertActions::symbolDialog);
    connect(add("file"), &QAction::triggered, this, &InsertActions::fileDialog);
    connect(add("softBreak"), &QAction::triggered, this, [this] {
        edit([](QTextCursor& c) {
            c.insertText(QString(QChar::LineSeparator));
            return true;
        });
    });
    connect(add("anchor"), &QAction::triggered, this, &InsertActions::anchorDialog);
    separator();
    // Page break is the only command given a shortcut, Ctrl+Return.
    connect(add("pageBreak", QKeySequence(Qt::CTRL | Qt::Key_Return)), &QAction::triggered, this, [this] {
        edit([](QTextCursor& c) {
            InsertPageBreak(c);
            return true;
        });
    });
    // RemovePageBreak returns false on a paragraph without a break, so edit() then leaves the
    // caret and typing format as they were.
    connect(add("removePageBreak"), &QAction::triggered, this, [this] { edit(&RemovePageBreak); });
    separator();
    connect(add("footnote"), &QAction::triggered, this, [this] { insertNote(NoteKind::Footnote); });
    connect(add("endnote"), &QAction::triggered, this, [this] { insertNote(NoteKind::Endnote); });
    connect(add("editNote"), &QAction::triggered, this, &InsertActions::editNote);
    connect(add("returnToNote"), &QAction::triggered, this, &InsertActions::returnToNote);

    // Slots run in connection order, so the enabled states are updated before leaveNoteNumber()
    // may change the typing format.
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, &InsertActions::updateActions);
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, &InsertActions::leaveNoteNumber);
    connect(m_editor, &QTextEdit::selectionChanged, this, &InsertActions::updateActions);
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, &InsertActions::retranslate);
    // m_editable starts false, so every editing command is disabled until setEditable(true) is
    // called.
    retranslate();
    updateActions();
}

QAction* InsertActions::add(const char* id, const QKeySequence& shortcut) {
    // Parented to this object, so each action is deleted with it.
    auto* action = new QAction(this);
    action->setObjectName(QStringLiteral("Action_") + QLatin1String(id));
    action->setShortcut(shortcut);
    m_byId.insert(QLatin1String(id), action);
    m_actions.append(action);
    return action;
}

void InsertActions::separator() {
    auto* action = new QAction(this);
    action->setSeparator(true);
    m_actions.append(action);
}

void InsertActions::retranslate() {
    for (auto it = m_byId.cbegin(); it != m_byId.cend(); ++it)
        it.value()->setText(caption(it.key()));
}

void InsertActions::setEditable(bool editable) {
    m_editable = editable;
    updateActions();
}

void InsertActions::updateActions() {
    // Editing needs both the caller's permission and an editor that is not read-only.
    const bool editable = m_editable && !m_editor->isReadOnly();
    const QTextCursor c = m_editor->textCursor();
    const bool inNotes = IsInNoteText(c);
    // All editing commands are first switched together, then the caret-dependent ones below
    // override that state.
    for (QAction* a : m_actions)
        a->setEnabled(editable && !a->isSeparator());
    m_byId["removePageBreak"]->setEnabled(editable && HasPageBreak(c));
    m_byId["footnote"]->setEnabled(editable && !inNotes);
    m_byId["endnote"]->setEnabled(editable && !inNotes);
    // Edit Note and Return to Note ignore `editable`, so they stay usable on a read-only note;
    // each depends only on where the caret is.
    m_byId["editNote"]->setEnabled(IsOnNoteMark(c));
    m_byId["returnToNote"]->setEnabled(inNotes);
}

void InsertActions::edit(const std::function<bool(QTextCursor&)>& command) {
    if (!m_editable || m_editor->isReadOnly())
        return;
    QTextCursor c = m_editor->textCursor();
    // Taken before the command runs, because afterwards the caret sits in the inserted text, whose
    // format may be an anchor or a symbol font.
    const QTextCharFormat format = m_editor->currentCharFormat();
    c.beginEditBlock();
    const bool done = command(c);
    // The block is closed whether or not the command succeeded, so begin and end always pair up.
    c.endEditBlock();
    if (!done)
        return;
    // Only a successful command moves the editor's caret to where the command left its cursor.
    m_editor->setTextCursor(c);
    // What is typed next continues the text, not an anchor or a symbol font.
    QTextCharFormat plain = WithoutNoteNumber(format);
    plain.setAnchor(false);
    plain.setAnchorNames({});
    m_editor->setCurrentCharFormat(plain);
    updateActions();
}

void InsertActions::moveTo(const QTextCursor& cursor) {
    // A null cursor means the command found no place to go; the caret stays where it is.
    if (cursor.isNull())
        return;
    m_editor->setTextCursor(cursor);
    m_editor->ensureCursorVisible();
    m_editor->setFocus();
    updateActions();
}

void InsertActions::leaveNoteNumber() {
    const QTextCharFormat format = m_editor->currentCharFormat();
    // Only a bare caret is affected: once it stands in a note number's format, that format is
    // dropped so typing does not extend the number.
    if (!m_editor->textCursor().hasSelection() && IsNoteNumberFormat(format))
        m_editor->setCurrentCharFormat(WithoutNoteNumber(format));
}

Status InsertActions::insertFile(const QString& path) {
    if (!m_editable || m_editor->isReadOnly())
        return makeError(Cancelled, QString());  // the command is off: nothing to say
    Status status;
    // `status` is captured by reference; its ok() also tells edit() whether to move the caret and
    // reset the format.
    edit([&](QTextCursor& c) {
        status = InsertFile(c, path, m_editor->pictureStore());
        return status.ok();
    });
    return status;
}

void InsertActions::insertSymbol(char32_t codePoint, const QString& family) {
    // A code point that isInsertableCharacter rejects is dropped without any message.
    if (!isInsertableCharacter(codePoint))
        return;
    edit([&](QTextCursor& c) {
        InsertSymbol(c, codePoint, family);
        return true;
    });
}

bool InsertActions::insertAnchor(const QString& name) {
    bool done = false;
    // The assignment both records the result and returns it to edit(); `done` stays false when
    // edit() returns early on a non-editable note.
    edit([&](QTextCursor& c) { return done = InsertAnchor(c, name); });
    return done;
}

// Bypasses edit() because the caret must go to the new note's text, not stay after the inserted
// mark.
void InsertActions::insertNote(NoteKind kind) {
    if (!m_editable || m_editor->isReadOnly())
        return;
    QTextCursor c = m_editor->textCursor();
    c.beginEditBlock();
    // InsertNote's cursor points into the note text; a null one leaves the caret alone in
    // moveTo().
    const QTextCursor note = InsertNote(c, kind);
    c.endEditBlock();
    moveTo(note);
}

void InsertActions::editNote() {
    QTextCursor c = m_editor->textCursor();
    // A null result means the caret is not on a mark or the mark has no note text.
    QTextCursor note = EditNote(c);
    // A mark whose note text was deleted gets its note back first.
    if (note.isNull() && IsOnNoteMark(c) && m_editable && !m_editor->isReadOnly()) {
        c.beginEditBlock();
        RenumberNotes(*m_editor->document());
        c.endEditBlock();
        note = EditNote(c);  // `c` followed the edit and is still at the mark
    }
    moveTo(note);
}

void InsertActions::returnToNote() {
    moveTo(ReturnToNote(m_editor->textCursor()));
}

void InsertActions::fileDialog() {
    if (!m_editable || m_editor->isReadOnly())
        return;
    // The folder remembered from the last insertion, else the desktop.
    const QString start = settings::ReadString(QStringLiteral("Settings"), QStringLiteral("InitialDir"),
                                               QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    const QString path =
        QFileDialog::getOpenFileName(m_owner, i18n::asTitle(caption(QStringLiteral("file"))), start, fileFilters());
    if (path.isEmpty())
        return;  // cancelled
    // The folder is stored before inserting, so it is remembered even when the insertion then
    // fails.
    settings::WriteString(QStringLiteral("Settings"), QStringLiteral("InitialDir"), QFileInfo(path).absolutePath());
    const Status status = insertFile(path);
    // Errors whose isSilent() is true, such as the empty one returned when the command is off, and
    // any error when no sink is set, produce no message.
    if (!status && !status.error().isSilent() && m_messages)
        m_messages(i18n::asTitle(caption(QStringLiteral("file"))), i18n::errorText(status.error()));
}

void InsertActions::symbolDialog() {
    if (!m_editable || m_editor->isReadOnly())
        return;
    const QTextCharFormat format = m_editor->currentCharFormat();
    const QStringList families = format.fontFamilies().toStringList();
    // The dialog starts in the font of the text at the caret: the first family of the typing
    // format, else the document's default font.
    const QString textFamily = families.isEmpty() ? m_editor->document()->defaultFont().family() : families.first();
    SymbolDialog dialog(textFamily, m_owner);
    // insertSymbol() checks the chosen code point again, so an unusable choice from the dialog
    // inserts nothing.
    if (dialog.exec() == QDialog::Accepted)
        insertSymbol(dialog.codePoint(), dialog.fontFamily());
}

void InsertActions::anchorDialog() {
    if (!m_editable || m_editor->isReadOnly())
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(m_owner, i18n::asTitle(caption(QStringLiteral("anchor"))),
                                               i18n::text("pages.anchorPrompt"), QLineEdit::Normal, QString(), &ok);
    // `ok` is false on Cancel; an empty or blank name still reaches insertAnchor(), where
    // InsertAnchor refuses it.
    if (ok)
        insertAnchor(name);
}

}  // namespace kv::editor
