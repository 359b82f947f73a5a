/*
 * Creates the edit, format and paragraph actions and the font name and size boxes for one
 * NoteEditor, and keeps their enabled and checked states in step with the caret. Every action is
 * made through add, which registers it by id in m_byId and appends it to a menu list. retranslate
 * later labels each action from its id, and updateActions looks actions up by id. Character
 * changes go through applyCharFormat, which merges into the editor's own cursor and then refreshes
 * the states. Editor signals, clipboard changes and language changes all lead back into
 * updateActions or retranslate.
 */
#include "editor/EditActions.h"

#include "editor/ListStyleDialog.h"
#include "editor/ParagraphDialog.h"
#include "editor/PasteSpecialDialog.h"
#include "editor/note/TextFormatting.h"
#include "editor/view/NoteEditor.h"
#include "i18n/Translator.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QIntValidator>
#include <QLineEdit>
#include <QMenu>
#include <QTextBlock>
#include <QTextList>

namespace kv::editor {
namespace {

// The amount changeIndent adds per indent; outdent passes the negative of it.
constexpr qreal kIndentStep = 24;
// The sizes offered for scalable fonts and for fonts that list no fixed sizes.
const int kStandardSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// Builds the translation key from an action id, e.g. "bold" becomes "editor.bold".
QString caption(const QString& id) {
    return i18n::text(("editor." + id.toStdString()).c_str());
}

}  // namespace

// Order matters: retranslate and updateActions look up every action and both boxes, so all of them
// must exist first. The final updateActions sets the initial states before any editor signal
// arrives.
EditActions::EditActions(NoteEditor* editor, QWidget* owner) : QObject(owner), m_editor(editor), m_owner(owner) {
    createEditActions();
    createFormatActions();
    createParagraphActions();
    createBoxes();
    connectEditor();
    retranslate();
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, &EditActions::retranslate);
    updateActions();
}

// Names the object "Action_<id>" and registers the action under its id for updateActions and
// retranslate. It is also appended to the given menu list.
QAction* EditActions::add(QList<QAction*>& menu, const char* id, const QKeySequence& shortcut, bool checkable) {
    auto* action = new QAction(this);
    action->setObjectName(QStringLiteral("Action_") + QLatin1String(id));
    action->setShortcut(shortcut);
    action->setCheckable(checkable);
    m_byId.insert(QLatin1String(id), action);
    menu.append(action);
    return action;
}

// Separators are not registered by id, so retranslate and the enabling loop never touch them.
void EditActions::separator(QList<QAction*>& menu) {
    auto* action = new QAction(this);
    action->setSeparator(true);
    menu.append(action);
}

void EditActions::createEditActions() {
    NoteEditor* e = m_editor;
    connect(add(m_edit, "undo", QKeySequence::Undo), &QAction::triggered, e, &QTextEdit::undo);
    QAction* redo = add(m_edit, "redo");
    // Redo answers to both Ctrl+Y and Ctrl+Shift+Z.
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    connect(redo, &QAction::triggered, e, &QTextEdit::redo);
    separator(m_edit);
    connect(add(m_edit, "cut", QKeySequence::Cut), &QAction::triggered, e, &QTextEdit::cut);
    connect(add(m_edit, "copy", QKeySequence::Copy), &QAction::triggered, e, &QTextEdit::copy);
    connect(add(m_edit, "paste", QKeySequence::Paste), &QAction::triggered, e, &QTextEdit::paste);
    connect(add(m_edit, "pasteText", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V)), &QAction::triggered, e,
            &NoteEditor::pasteAsText);
    connect(add(m_edit, "pasteSpecial", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V)), &QAction::triggered, this,
            &EditActions::pasteSpecial);
    separator(m_edit);
    connect(add(m_edit, "selectAll", QKeySequence::SelectAll), &QAction::triggered, e, &QTextEdit::selectAll);
}

void EditActions::createFormatActions() {
    // Turns a setter into a toggle slot. Each click builds a format that sets only that one
    // property, so the merge leaves the rest of the text's formatting as it is.
    auto merge = [this](auto apply) {
        return [this, apply](bool checked) {
            QTextCharFormat f;
            apply(f, checked);
            applyCharFormat(f);
        };
    };
    // Ctrl+D opens the full font dialog.
    connect(add(m_format, "font", QKeySequence(Qt::CTRL | Qt::Key_D)), &QAction::triggered, this,
            &EditActions::chooseFont);
    // One slot handles both colours; the flag chooses background or text colour.
    connect(add(m_format, "fontColor"), &QAction::triggered, this, [this] { chooseColour(false); });
    connect(add(m_format, "backColor"), &QAction::triggered, this, [this] { chooseColour(true); });
    separator(m_format);
    connect(add(m_format, "bold", QKeySequence::Bold, true), &QAction::triggered, this,
            merge([](QTextCharFormat& f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); }));
    connect(add(m_format, "italic", QKeySequence::Italic, true), &QAction::triggered, this,
            merge([](QTextCharFormat& f, bool on) { f.setFontItalic(on); }));
    connect(add(m_format, "underline", QKeySequence::Underline, true), &QAction::triggered, this,
            merge([](QTextCharFormat& f, bool on) { f.setFontUnderline(on); }));
    connect(add(m_format, "strike", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X), true), &QAction::triggered, this,
            merge([](QTextCharFormat& f, bool on) { f.setFontStrikeOut(on); }));
    connect(add(m_format, "overline", {}, true), &QAction::triggered, this,
            merge([](QTextCharFormat& f, bool on) { f.setFontOverline(on); }));
    // Superscript and subscript share the vertical alignment, so switching one on replaces the
    // other. Switching either off sets normal alignment.
    connect(add(m_format, "superscript", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus), true), &QAction::triggered,
            this, merge([](QTextCharFormat& f, bool on) {
                f.setVerticalAlignment(on ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal);
            }));
    connect(add(m_format, "subscript", QKeySequence(Qt::CTRL | Qt::Key_Equal), true), &QAction::triggered, this,
            merge([](QTextCharFormat& f, bool on) {
                f.setVerticalAlignment(on ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal);
            }));
    separator(m_format);
    connect(add(m_format, "grow", QKeySequence(Qt::CTRL | Qt::Key_BracketRight)), &QAction::triggered, this, [this] {
        // The size change is made on a copy that is then set back on the editor, so the caret
        // format takes the new size too.
        QTextCursor cursor = m_editor->textCursor();
        changeFontSize(cursor, true);
        m_editor->setTextCursor(cursor);
        updateActions();
    });
    connect(add(m_format, "shrink", QKeySequence(Qt::CTRL | Qt::Key_BracketLeft)), &QAction::triggered, this, [this] {
        QTextCursor cursor = m_editor->textCursor();
        changeFontSize(cursor, false);
        m_editor->setTextCursor(cursor);
        updateActions();
    });
    // All caps only changes how the text is drawn; the stored characters keep their case.
    connect(add(m_format, "allCaps", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), true), &QAction::triggered, this,
            merge([](QTextCharFormat& f, bool on) {
                f.setFontCapitalization(on ? QFont::AllUppercase : QFont::MixedCase);
            }));
    QAction* caseAction = add(m_format, "changeCase");
    // The submenu is owned by m_owner, like the boxes.
    m_caseMenu = new QMenu(m_owner);
    caseAction->setMenu(m_caseMenu);
    // A throwaway list, so the case actions are registered by id but are not added to any menu
    // list. They appear only in the Change case submenu.
    QList<QAction*> none;
    const struct {
        const char* id;
        TextCase textCase;
        QKeySequence key;
    } cases[] = {{"caseUpper", TextCase::Upper, {}},
                 {"caseLower", TextCase::Lower, {}},
                 {"caseTitle", TextCase::Title, {}},
                 {"caseToggle", TextCase::Toggle, QKeySequence(Qt::SHIFT | Qt::Key_F3)}};
    // Only Toggle has a shortcut, Shift+F3.
    for (const auto& c : cases) {
        QAction* a = add(none, c.id, c.key);
        m_caseMenu->addAction(a);
        const TextCase textCase = c.textCase;
        connect(a, &QAction::triggered, this, [this, textCase] { changeCase(m_editor->textCursor(), textCase); });
    }
    separator(m_format);
    // Ctrl+Space removes character formatting from the selection and sets the cursor back so the
    // caret format is cleared too.
    connect(add(m_format, "clearFormat", QKeySequence(Qt::CTRL | Qt::Key_Space)), &QAction::triggered, this, [this] {
        QTextCursor cursor = m_editor->textCursor();
        clearCharFormat(cursor);
        m_editor->setTextCursor(cursor);
        updateActions();
    });
}

void EditActions::createParagraphActions() {
    // The group makes the four alignment actions exclusive: checking one unchecks the others.
    auto* alignGroup = new QActionGroup(this);
    const struct {
        const char* id;
        Qt::Alignment alignment;
        Qt::Key key;
    } aligns[] = {{"alignLeft", Qt::AlignLeft, Qt::Key_L},
                  {"alignCenter", Qt::AlignHCenter, Qt::Key_E},
                  {"alignRight", Qt::AlignRight, Qt::Key_R},
                  {"justify", Qt::AlignJustify, Qt::Key_J}};
    for (const auto& a : aligns) {
        // Shortcuts Ctrl+L, Ctrl+E, Ctrl+R and Ctrl+J.
        QAction* action = add(m_paragraph, a.id, QKeySequence(Qt::CTRL | a.key), true);
        alignGroup->addAction(action);
        const Qt::Alignment alignment = a.alignment;
        connect(action, &QAction::triggered, this, [this, alignment] {
            setAlignment(m_editor->textCursor(), alignment);
            updateActions();
        });
    }
    separator(m_paragraph);
    // Ctrl+M indents by kIndentStep, and Ctrl+Shift+M outdents by the same amount.
    connect(add(m_paragraph, "indent", QKeySequence(Qt::CTRL | Qt::Key_M)), &QAction::triggered, this,
            [this] { changeIndent(m_editor->textCursor(), kIndentStep); });
    connect(add(m_paragraph, "outdent", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M)), &QAction::triggered, this,
            [this] { changeIndent(m_editor->textCursor(), -kIndentStep); });
    separator(m_paragraph);
    auto* spacingGroup = new QActionGroup(this);
    const struct {
        const char* id;
        int percent;
        Qt::Key key;
    } spacings[] = {{"spacing1", 100, Qt::Key_1}, {"spacing15", 150, Qt::Key_5}, {"spacing2", 200, Qt::Key_2}};
    for (const auto& s : spacings) {
        QAction* action = add(m_paragraph, s.id, QKeySequence(Qt::CTRL | s.key), true);
        spacingGroup->addAction(action);
        const int percent = s.percent;
        connect(action, &QAction::triggered, this, [this, percent] {
            setLineSpacing(m_editor->textCursor(), percent);
            updateActions();
        });
    }
    connect(add(m_paragraph, "paragraph"), &QAction::triggered, this, &EditActions::paragraphDialog);
    separator(m_paragraph);
    // The checked state after the click decides the style: checked asks for a disc list, unchecked
    // passes ListStyleUndefined.
    connect(add(m_paragraph, "bullets", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L), true), &QAction::triggered,
            this, [this](bool on) {
                setListStyle(m_editor->textCursor(),
                             on ? QTextListFormat::ListDisc : QTextListFormat::ListStyleUndefined);
                updateActions();
            });
    connect(add(m_paragraph, "numbering", {}, true), &QAction::triggered, this, [this](bool on) {
        setListStyle(m_editor->textCursor(), on ? QTextListFormat::ListDecimal : QTextListFormat::ListStyleUndefined);
        updateActions();
    });
    connect(add(m_paragraph, "lists"), &QAction::triggered, this, &EditActions::listDialog);
    separator(m_paragraph);
    // The checked state after the click switches the paragraph border on or off.
    connect(add(m_paragraph, "borders", {}, true), &QAction::triggered, this, [this](bool on) {
        setParagraphBorder(m_editor->textCursor(), on);
        updateActions();
    });
    connect(add(m_paragraph, "fill"), &QAction::triggered, this, &EditActions::fillColour);
    separator(m_paragraph);
    // Left-to-right and right-to-left are exclusive in their group.
    auto* directionGroup = new QActionGroup(this);
    const struct {
        const char* id;
        Qt::LayoutDirection direction;
    } directions[] = {{"ltr", Qt::LeftToRight}, {"rtl", Qt::RightToLeft}};
    for (const auto& d : directions) {
        QAction* action = add(m_paragraph, d.id, {}, true);
        directionGroup->addAction(action);
        const Qt::LayoutDirection direction = d.direction;
        connect(action, &QAction::triggered, this, [this, direction] {
            setDirection(m_editor->textCursor(), direction);
            updateActions();
        });
    }
}

void EditActions::createBoxes() {
    // The boxes are parented to the owner window, not to this object, so the owner can place them
    // in its toolbar.
    m_fontName = new QFontComboBox(m_owner);
    m_fontName->setObjectName(QStringLiteral("FontNameCmb"));
    m_fontName->setInsertPolicy(QComboBox::NoInsert);
    m_fontSize = new QComboBox(m_owner);
    m_fontSize->setObjectName(QStringLiteral("FontSizeCmb"));
    m_fontSize->setEditable(true);
    m_fontSize->setInsertPolicy(QComboBox::NoInsert);
    // Only digits can be typed; anything else is dropped by the validator (with a beep).
    m_fontSize->lineEdit()->setValidator(new QIntValidator(1, 1638, m_fontSize));
    connect(m_fontSize->lineEdit(), &QLineEdit::inputRejected, this, [] { QApplication::beep(); });
    // Both picking from the list and pressing Enter after typing apply the choice.
    connect(m_fontName, &QComboBox::activated, this, &EditActions::applyFontName);
    connect(m_fontName->lineEdit(), &QLineEdit::returnPressed, this, &EditActions::applyFontName);
    connect(m_fontSize, &QComboBox::activated, this, &EditActions::applyFontSize);
    connect(m_fontSize->lineEdit(), &QLineEdit::returnPressed, this, &EditActions::applyFontSize);
    // Fills the size list once so the box is never empty before the first caret update.
    fillSizes(m_fontName->currentFont().family());
}

void EditActions::applyCharFormat(const QTextCharFormat& format) {
    // The editor's own cursor has to take the caret format; a copy would forget it.
    QTextCursor cursor = m_editor->textCursor();
    mergeCharFormat(cursor, format);
    m_editor->setTextCursor(cursor);
    updateActions();
}

// Skips the rebuild when the family is unchanged and the list is already filled.
void EditActions::fillSizes(const QString& family) {
    if (family == m_sizesFamily && m_fontSize->count() > 0)
        return;
    m_sizesFamily = family;
    QList<int> sizes;
    // Scalable fonts, and fonts with no listed sizes, get the standard list. Bitmap fonts show
    // their own sizes, sorted and deduplicated, so {12, 8, 12} becomes {8, 12}.
    if (QFontDatabase::isSmoothlyScalable(family) || QFontDatabase::pointSizes(family).isEmpty()) {
        sizes = QList<int>(std::begin(kStandardSizes), std::end(kStandardSizes));
    } else {
        sizes = QFontDatabase::pointSizes(family);
        std::sort(sizes.begin(), sizes.end());
        sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    }
    // clear() would drop the typed size, so the text is saved and put back. Signals are blocked so
    // the rebuild does not apply a size.
    const QString text = m_fontSize->currentText();
    const QSignalBlocker block(m_fontSize);
    m_fontSize->clear();
    for (int size : sizes)
        m_fontSize->addItem(QString::number(size));
    m_fontSize->setEditText(text);
}

void EditActions::applyFontName() {
    // Set while updateActions shows the caret's font, so showing it never writes it back into the
    // note.
    if (m_updating)
        return;
    const QString family = m_fontName->currentText();
    // A typed family that the font database does not know is refused with a beep.
    if (!QFontDatabase::families().contains(family)) {
        QApplication::beep();
        return;
    }
    QTextCharFormat f;
    f.setFontFamilies({family});
    applyCharFormat(f);
    fillSizes(family);
    // Focus returns to the editor, except while the drop-down list is still open.
    if (!m_fontName->view()->isVisible())
        m_editor->setFocus();
}

void EditActions::applyFontSize() {
    if (m_updating)
        return;
    bool ok = false;
    const int size = m_fontSize->currentText().toInt(&ok);
    // Empty or non-numeric text, which the validator lets through while typing, beeps instead of
    // applying.
    if (!ok || size <= 0) {
        QApplication::beep();
        return;
    }
    QTextCharFormat f;
    f.setFontPointSize(size);
    applyCharFormat(f);
    m_editor->setFocus();
}

void EditActions::chooseFont() {
    bool ok = false;
    // The dialog starts from the caret's font.
    const QFont font = QFontDialog::getFont(&ok, m_editor->currentCharFormat().font(), m_owner);
    if (!ok)
        return;
    QTextCharFormat f;
    // Only the properties set on the chosen font are merged, so other character properties stay as
    // they are.
    f.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
    applyCharFormat(f);
    updateActions();
}

void EditActions::chooseColour(bool background) {
    const QTextCharFormat current = m_editor->currentCharFormat();
    // The dialog starts from the caret's current colour of the chosen kind.
    const QColor start = background ? current.background().color() : current.foreground().color();
    const QColor colour =
        QColorDialog::getColor(start, m_owner, i18n::asTitle(caption(background ? "backColor" : "fontColor")));
    // An invalid colour means the dialog was cancelled.
    if (!colour.isValid())
        return;
    QTextCharFormat f;
    if (background)
        f.setBackground(colour);
    else
        f.setForeground(colour);
    applyCharFormat(f);
}

void EditActions::pasteSpecial() {
    const auto formats = NoteEditor::availableFormats(QApplication::clipboard()->mimeData());
    // Nothing happens when the clipboard holds no format the editor can take.
    if (formats.isEmpty())
        return;
    PasteSpecialDialog dialog(formats, m_owner);
    if (dialog.exec() == QDialog::Accepted)
        m_editor->pasteAs(dialog.chosenFormat());
}

void EditActions::paragraphDialog() {
    // The dialog is preset from the caret's paragraph format.
    ParagraphDialog dialog(m_editor->textCursor().blockFormat(), m_owner);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QTextCursor cursor = m_editor->textCursor();
    // The cursor copy still edits the document, so the merge changes the paragraphs under the
    // selection. Only the properties the dialog reports as changed are merged.
    cursor.mergeBlockFormat(dialog.changes());
    updateActions();
}

void EditActions::listDialog() {
    QTextList* list = m_editor->textCursor().currentList();
    // The dialog starts from the current list's style, or ListStyleUndefined outside a list.
    ListStyleDialog dialog(list ? list->format().style() : QTextListFormat::ListStyleUndefined, m_owner);
    if (dialog.exec() != QDialog::Accepted)
        return;
    setListStyle(m_editor->textCursor(), dialog.chosenStyle());
    updateActions();
}

void EditActions::fillColour() {
    const QColor start = m_editor->textCursor().blockFormat().background().color();
    const QColor colour = QColorDialog::getColor(start, m_owner, i18n::asTitle(caption("fill")));
    if (colour.isValid())
        setParagraphFill(m_editor->textCursor(), colour);
}

void EditActions::connectEditor() {
    // Each of these can change enabled or checked states, so all of them lead to a full refresh.
    connect(m_editor, &QTextEdit::currentCharFormatChanged, this, &EditActions::updateActions);
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, &EditActions::updateActions);
    connect(m_editor, &QTextEdit::selectionChanged, this, &EditActions::updateActions);
    connect(m_editor, &QTextEdit::undoAvailable, this, &EditActions::updateActions);
    connect(m_editor, &QTextEdit::redoAvailable, this, &EditActions::updateActions);
    // A clipboard change can enable or disable the paste commands.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &EditActions::updateActions);
}

// Called by the owner when a note is opened or closed; without a note nearly every command is
// disabled.
void EditActions::setHasNote(bool hasNote) {
    m_hasNote = hasNote;
    updateActions();
}

void EditActions::updateActions() {
    // Commands that change the note need an open note in an editor that is not read-only.
    const bool writable = m_hasNote && !m_editor->isReadOnly();
    const bool selection = m_editor->textCursor().hasSelection();
    // Every command changes the note except copy and select all.
    for (QAction* a : m_byId)
        a->setEnabled(writable);
    m_fontName->setEnabled(writable);
    m_fontSize->setEnabled(writable);
    // These overrides must come after the loop that enables or disables every action at once.
    action(QStringLiteral("selectAll"))->setEnabled(m_hasNote);
    action(QStringLiteral("copy"))->setEnabled(m_hasNote && selection);
    action(QStringLiteral("cut"))->setEnabled(writable && selection);
    action(QStringLiteral("undo"))->setEnabled(writable && m_editor->document()->isUndoAvailable());
    action(QStringLiteral("redo"))->setEnabled(writable && m_editor->document()->isRedoAvailable());
    // The three paste commands share one test: the editor must be able to take the current
    // clipboard.
    const bool canPaste = writable && m_editor->canPaste();
    for (const char* id : {"paste", "pasteText", "pasteSpecial"})
        action(QLatin1String(id))->setEnabled(canPaste);

    const QTextCharFormat f = m_editor->currentCharFormat();
    // Any weight from Bold up counts, so an extra-bold run also shows Bold as checked.
    action(QStringLiteral("bold"))->setChecked(f.fontWeight() >= QFont::Bold);
    action(QStringLiteral("italic"))->setChecked(f.fontItalic());
    action(QStringLiteral("underline"))->setChecked(f.fontUnderline());
    action(QStringLiteral("strike"))->setChecked(f.fontStrikeOut());
    action(QStringLiteral("overline"))->setChecked(f.fontOverline());
    action(QStringLiteral("superscript"))->setChecked(f.verticalAlignment() == QTextCharFormat::AlignSuperScript);
    action(QStringLiteral("subscript"))->setChecked(f.verticalAlignment() == QTextCharFormat::AlignSubScript);
    action(QStringLiteral("allCaps"))->setChecked(f.fontCapitalization() == QFont::AllUppercase);

    const QTextCursor cursor = m_editor->textCursor();
    const QTextBlockFormat b = cursor.blockFormat();
    // Only the horizontal bits are tested. Left is checked when none of the others is set, which
    // covers left, leading and no alignment at all.
    const Qt::Alignment h = b.alignment() & Qt::AlignHorizontal_Mask;
    action(QStringLiteral("alignCenter"))->setChecked(h & Qt::AlignHCenter);
    action(QStringLiteral("alignRight"))->setChecked(h & Qt::AlignRight);
    action(QStringLiteral("justify"))->setChecked(h & Qt::AlignJustify);
    action(QStringLiteral("alignLeft"))->setChecked(!(h & (Qt::AlignHCenter | Qt::AlignRight | Qt::AlignJustify)));
    // Only proportional heights are read; any other height type counts as 100, and 0 also counts
    // as single. For example, proportional 150 checks spacing15 only.
    const int spacing = b.lineHeightType() == QTextBlockFormat::ProportionalHeight ? int(b.lineHeight()) : 100;
    action(QStringLiteral("spacing1"))->setChecked(spacing == 100 || spacing == 0);
    action(QStringLiteral("spacing15"))->setChecked(spacing == 150);
    action(QStringLiteral("spacing2"))->setChecked(spacing == 200);
    const QTextList* list = cursor.currentList();
    // Outside a list, style is 0 and neither bullets nor numbering is checked.
    const int style = list ? list->format().style() : 0;
    action(QStringLiteral("bullets"))
        ->setChecked(style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
                     style == QTextListFormat::ListSquare);
    // Must come after bullets: any list that is not disc, circle or square, such as decimal,
    // checks numbering.
    action(QStringLiteral("numbering"))->setChecked(list && !action(QStringLiteral("bullets"))->isChecked());
    action(QStringLiteral("borders"))->setChecked(hasParagraphBorder(cursor));
    action(QStringLiteral("rtl"))->setChecked(b.layoutDirection() == Qt::RightToLeft);
    // Any direction other than right-to-left, including automatic, shows as left-to-right.
    action(QStringLiteral("ltr"))->setChecked(b.layoutDirection() != Qt::RightToLeft);

    // The boxes show the caret's font without applying it back.
    m_updating = true;
    const QFont font = f.font();
    {
        const QSignalBlocker block(m_fontName);
        m_fontName->setCurrentFont(font);
    }
    fillSizes(font.family());
    // The size is shown in whole points: 10.5 pt shows as "11".
    m_fontSize->setEditText(QString::number(qRound(font.pointSizeF())));
    m_updating = false;
}

void EditActions::retranslate() {
    // Each action's text comes from its id through caption, and its tooltip is the title form of
    // that text.
    for (auto it = m_byId.cbegin(); it != m_byId.cend(); ++it) {
        const QString text = caption(it.key());
        it.value()->setText(text);
        it.value()->setToolTip(i18n::asTitle(text));
    }
    // The boxes get their tooltips here because they are not in m_byId.
    m_fontName->setToolTip(caption(QStringLiteral("fontName")));
    m_fontSize->setToolTip(caption(QStringLiteral("fontSize")));
}

}  // namespace kv::editor
