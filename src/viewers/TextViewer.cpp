/*
 * A plain-text viewer built on a QPlainTextEdit. showBytes decodes the file with decodeText and
 * keeps the format it found, and contentBytes encodes the edited text back with that same format.
 * The font and the word-wrap choice are read from and written to the TxtViewer settings section,
 * so they carry over to later viewers. createMenus builds the actions in m_actions that
 * retranslate labels and updateEditActions enables. Find opens a FindTextDialog, created on first
 * use, that calls findText, and Print prints a clone of the document.
 */
#include "viewers/TextViewer.h"

#include "common/SettingsStore.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "viewers/FindTextDialog.h"
#include "viewers/ViewerActions.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontDialog>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QToolBar>

namespace kv {
namespace {

// The settings section shared by the constructor, the wrap toggle and setEditorFont.
const QString section = QStringLiteral("TxtViewer");

}  // namespace

TextViewer::TextViewer(ViewerHost& host, const ViewerDocument& document, QWidget* parent)
    : Viewer(host, document, parent) {
    setObjectName(QStringLiteral("TxtViewer"));
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QStringLiteral("TextEdit"));
    m_edit->setFrameShape(QFrame::NoFrame);
    setContent(m_edit);

    // The font and wrapping the user chose last.
    QFont font = QApplication::font("QToolTip");
    // The tooltip font is the default when nothing is stored, and each stored value overrides one
    // of its properties.
    font.setFamily(settings::ReadString(section, QStringLiteral("FontName"), font.family()));
    font.setPointSize(settings::ReadInteger(section, QStringLiteral("FontSize"), font.pointSize()));
    font.setBold(settings::ReadBool(section, QStringLiteral("FontBold"), false));
    font.setItalic(settings::ReadBool(section, QStringLiteral("FontItalic"), false));
    font.setUnderline(settings::ReadBool(section, QStringLiteral("FontUnderline"), false));
    font.setStrikeOut(settings::ReadBool(section, QStringLiteral("FontStrikeOut"), false));
    m_edit->setFont(font);

    m_line = new QLabel(this);
    m_column = new QLabel(this);
    m_encoding = new QLabel(this);
    for (QLabel* panel : {m_line, m_column, m_encoding}) {
        panel->setMinimumWidth(50);
        panel->setAlignment(Qt::AlignCenter);
        statusBar()->addWidget(panel);
    }
    createMenus();
    // This runs after createMenus so that setWordWrap can also check the Word Wrap action to match
    // the stored choice.
    setWordWrap(settings::ReadBool(section, QStringLiteral("WordWrap"), false));

    connect(m_edit, &QPlainTextEdit::modificationChanged, this, [this] { updateSave(); });
    connect(m_edit, &QPlainTextEdit::cursorPositionChanged, this, &TextViewer::updateCaret);
    // Cut, Copy, Undo and Paste follow the selection, the undo stack and the clipboard, and each
    // change re-runs updateEditActions.
    connect(m_edit, &QPlainTextEdit::copyAvailable, this, [this] { updateEditActions(); });
    connect(m_edit, &QPlainTextEdit::undoAvailable, this, [this] { updateEditActions(); });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TextViewer::updateEditActions);
    retranslate();
    // Both are called once here because no signal has fired yet for the empty box.
    updateCaret();
    updateEditActions();
}

void TextViewer::createMenus() {
    // Each action is stored under its object name, where retranslate and updateEditActions look it
    // up.
    auto make = [this](const char* name) {
        QAction* a = makeViewerAction(this, name);
        m_actions.insert(a->objectName(), a);
        return a;
    };
    QAction* print = make("ActionPrint");
    print->setShortcut(QKeySequence::Print);
    QAction* undo = make("ActionUndo");
    QAction* cut = make("ActionCut");
    QAction* copy = make("ActionCopy");
    QAction* paste = make("ActionPaste");
    QAction* selectAll = make("ActionSelectAll");
    QAction* find = make("ActionFind");
    find->setShortcut(QKeySequence::Find);
    QAction* font = make("ActionFont");
    QAction* wrap = make("ActionWordWrap");
    wrap->setCheckable(true);
    // The text box takes these keys first (it overrides them); the menu shows them.
    undo->setShortcut(QKeySequence::Undo);
    cut->setShortcut(QKeySequence::Cut);
    copy->setShortcut(QKeySequence::Copy);
    paste->setShortcut(QKeySequence::Paste);
    selectAll->setShortcut(QKeySequence::SelectAll);
    connect(print, &QAction::triggered, this, &TextViewer::print);
    connect(undo, &QAction::triggered, m_edit, &QPlainTextEdit::undo);
    connect(cut, &QAction::triggered, m_edit, &QPlainTextEdit::cut);
    connect(copy, &QAction::triggered, m_edit, &QPlainTextEdit::copy);
    connect(paste, &QAction::triggered, m_edit, &QPlainTextEdit::paste);
    connect(selectAll, &QAction::triggered, m_edit, &QPlainTextEdit::selectAll);
    connect(font, &QAction::triggered, this, &TextViewer::chooseFont);
    // The toggle applies the choice and stores it. setWordWrap blocks this action's signals when
    // it syncs the check, so the two do not loop.
    connect(wrap, &QAction::toggled, this, [this](bool on) {
        setWordWrap(on);
        settings::WriteBool(section, QStringLiteral("WordWrap"), on);
    });
    connect(find, &QAction::triggered, this, [this] {
        // The dialog is created on first use and then reused. Its callback puts focus back in the
        // text box after each search.
        if (!m_find) {
            m_find = new FindTextDialog(
                [this](const QString& text, bool forward, bool matchCase, bool wholeWords) {
                    findText(text, forward, matchCase, wholeWords);
                    m_edit->setFocus();
                },
                this);
        }
        // The current selection becomes the search text; with no selection this sets an empty one.
        m_find->setSearchText(m_edit->textCursor().selectedText());
        m_find->show();
        m_find->raise();
    });

    // Print goes before the fourth file-menu entry. value returns null when there are fewer
    // entries, and the action is then appended.
    fileMenu()->insertAction(fileMenu()->actions().value(3), print);
    m_editMenu = new QMenu(this);
    m_editMenu->setObjectName(QStringLiteral("EditMenu"));
    m_editMenu->addActions({undo});
    m_editMenu->addSeparator();
    m_editMenu->addActions({cut, copy, paste});
    m_editMenu->addSeparator();
    m_editMenu->addActions({selectAll, find});
    m_formatMenu = new QMenu(this);
    m_formatMenu->setObjectName(QStringLiteral("FormatMenu"));
    m_formatMenu->addActions({font, wrap});
    addMenu(m_editMenu);
    addMenu(m_formatMenu);
    toolBar()->addAction(print);
    toolBar()->addSeparator();
    toolBar()->addActions({undo, cut, copy, paste});
    toolBar()->addSeparator();
    toolBar()->addAction(find);
}

void TextViewer::retranslate() {
    Viewer::retranslate();
    // Before createMenus has run, there are no actions or menus to label.
    if (m_actions.isEmpty())
        return;
    setActionTexts(m_actions[QStringLiteral("ActionPrint")], i18n::text("pages.print"),
                   i18n::text("viewers.printHint"));
    setActionTexts(m_actions[QStringLiteral("ActionUndo")], i18n::text("editor.undo"), i18n::text("viewers.undoHint"));
    setActionTexts(m_actions[QStringLiteral("ActionCut")], i18n::text("editor.cut"), i18n::text("attachpanel.cutHint"));
    setActionTexts(m_actions[QStringLiteral("ActionCopy")], i18n::text("editor.copy"),
                   i18n::own(i18n::OwnText::CopyHint));
    setActionTexts(m_actions[QStringLiteral("ActionPaste")], i18n::text("editor.paste"),
                   i18n::own(i18n::OwnText::PasteHint));
    setActionTexts(m_actions[QStringLiteral("ActionSelectAll")], i18n::text("editor.selectAll"),
                   i18n::text("attachpanel.selectAllHint"));
    setActionTexts(m_actions[QStringLiteral("ActionFind")], i18n::text("viewers.findMenu"),
                   i18n::own(i18n::OwnText::FindHint));
    setActionTexts(m_actions[QStringLiteral("ActionFont")], i18n::text("editor.font"), i18n::text("viewers.fontHint"));
    setActionTexts(m_actions[QStringLiteral("ActionWordWrap")], i18n::text("viewers.wordWrap"),
                   i18n::text("viewers.wordWrapHint"));
    m_editMenu->setTitle(i18n::cmd(14));
    m_formatMenu->setTitle(i18n::cmd(15));
    // The find dialog exists only after the first Find.
    if (m_find)
        m_find->retranslate();
    updateCaret();
}

Status TextViewer::showBytes(const QByteArray& bytes) {
    const DecodedText decoded = decodeText(bytes);
    m_format = decoded.format;
    m_edit->setPlainText(decoded.text);
    // Clearing the stacks keeps the load itself out of the undo history.
    m_edit->document()->clearUndoRedoStacks();
    // The panel shows the encoding with its line end; UTF-8 with CRLF gives "UTF-8 CR LF".
    m_encoding->setText(encodingName(m_format.encoding) +
                        (m_format.lineEnd == LineEnd::CRLF
                             ? QStringLiteral(" CR LF")
                             : (m_format.lineEnd == LineEnd::CR ? QStringLiteral(" CR") : QStringLiteral(" LF"))));
    // Always succeeds, because any byte sequence decodes, at worst through Windows-1252.
    return {};
}

Result<QByteArray> TextViewer::contentBytes() const {
    return encodeText(m_edit->toPlainText(), m_format);
}

bool TextViewer::isModified() const {
    return m_edit->document()->isModified();
}

void TextViewer::setUnmodified() {
    m_edit->document()->setModified(false);
}

QWidget* TextViewer::focusTarget() const {
    return m_edit;
}

void TextViewer::updateCaret() {
    const QTextCursor cursor = m_edit->textCursor();
    m_line->setText(i18n::text("viewers.line").arg(cursor.blockNumber() + 1));
    m_column->setText(i18n::text("viewers.column").arg(cursor.positionInBlock() + 1));
}

void TextViewer::updateEditActions() {
    if (m_actions.isEmpty())
        return;
    // Cut and Copy need a selection. Paste needs text on the clipboard, and a null mimeData counts
    // as none.
    const bool selection = m_edit->textCursor().hasSelection();
    m_actions[QStringLiteral("ActionUndo")]->setEnabled(m_edit->document()->isUndoAvailable());
    m_actions[QStringLiteral("ActionCut")]->setEnabled(selection);
    m_actions[QStringLiteral("ActionCopy")]->setEnabled(selection);
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    m_actions[QStringLiteral("ActionPaste")]->setEnabled(clip && clip->hasText());
}

bool TextViewer::findText(const QString& text, bool forward, bool matchCase, bool wholeWords) {
    QTextDocument::FindFlags flags;
    if (!forward)
        flags |= QTextDocument::FindBackward;
    if (matchCase)
        flags |= QTextDocument::FindCaseSensitively;
    if (wholeWords)
        flags |= QTextDocument::FindWholeWords;
    // The search starts at the current cursor, in the chosen direction, and does not wrap around:
    // a forward search past the last hit fails. The hit found becomes the selection.
    const QTextCursor found = m_edit->document()->find(text, m_edit->textCursor(), flags);
    if (found.isNull())
        return false;  // no hit changes nothing
    m_edit->setTextCursor(found);
    return true;
}

void TextViewer::setWordWrap(bool on) {
    // Wrapping at the widget width leaves nothing to scroll sideways, so the horizontal bar is
    // turned off; without wrapping it appears as needed.
    m_edit->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    m_edit->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    // The action does not exist yet when this runs during construction. The QSignalBlocker stops
    // toggled from calling back here and writing the setting again.
    if (QAction* wrap = m_actions.value(QStringLiteral("ActionWordWrap")); wrap && wrap->isChecked() != on) {
        const QSignalBlocker quiet(wrap);
        wrap->setChecked(on);
    }
}

void TextViewer::chooseFont() {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, m_edit->font(), this);
    // Cancel leaves both the font and the settings unchanged.
    if (ok)
        setEditorFont(font);
}

void TextViewer::setEditorFont(const QFont& font) {
    // The font and its six stored properties are written for the constructor of every later text
    // viewer to read.
    m_edit->setFont(font);
    settings::WriteString(section, QStringLiteral("FontName"), font.family());
    settings::WriteInteger(section, QStringLiteral("FontSize"), font.pointSize());
    settings::WriteBool(section, QStringLiteral("FontBold"), font.bold());
    settings::WriteBool(section, QStringLiteral("FontItalic"), font.italic());
    settings::WriteBool(section, QStringLiteral("FontUnderline"), font.underline());
    settings::WriteBool(section, QStringLiteral("FontStrikeOut"), font.strikeOut());
}

void TextViewer::print() {
    QPrinter printer;
    printer.setDocName(document().displayName);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The document prints in the text box's font, page by page.
    QTextDocument* copy = m_edit->document()->clone(this);
    copy->setDefaultFont(m_edit->font());
    copy->print(&printer);
    delete copy;
}

}  // namespace kv
