/*
 * Runs an interactive spelling pass over a QTextEdit's document. The constructor builds the form
 * and fixes the start point at the word under the caret. run places the dialog near the first
 * fault and shows it modally, and each button applies its action, then calls findNext for the next
 * fault. findNext scans blocks from m_position to the document's end, then wraps once and scans
 * from 0 up to m_start. All actions share m_start, m_position, m_wrapped and m_wordPosition.
 * showFault selects a fault and sets m_wordPosition; change and ignore consume that word and set
 * m_wordPosition back to -1.
 */
#include "spelling/SpellCheckDialog.h"

#include "i18n/DialogButtons.h"
#include "i18n/Translator.h"
#include "spelling/SpellChecker.h"
#include "spelling/SpellingActions.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextEdit>

namespace kv::spelling {
namespace {

// The sentence shown around a fault: this many characters each side.
constexpr int kContextChars = 90;
// Most suggestions asked of the checker for one unknown word, so the list never shows more than
// this many.
constexpr int kDialogSuggestions = 30;

}  // namespace

SpellCheckDialog::SpellCheckDialog(QTextEdit* editor, SpellingActions& spelling, QWidget* parent)
    : QDialog(parent), m_editor(editor), m_spelling(spelling) {
    setObjectName(QStringLiteral("SpellCheckDialog"));
    // Asked before the dictionary combo is filled and before any check, since both read from the
    // spelling actions.
    m_spelling.ensureLoaded();
    auto* grid = new QGridLayout(this);
    m_faultLabel = new QLabel(this);
    m_context = new QTextBrowser(this);
    m_context->setMaximumHeight(fontMetrics().height() * 5);
    m_changeLabel = new QLabel(this);
    m_changeTo = new QLineEdit(this);
    m_changeLabel->setBuddy(m_changeTo);
    m_suggestionsLabel = new QLabel(this);
    m_suggestions = new QListWidget(this);
    m_suggestionsLabel->setBuddy(m_suggestions);
    m_dictionaryLabel = new QLabel(this);
    m_dictionary = new QComboBox(this);
    m_dictionaryLabel->setBuddy(m_dictionary);
    m_ignore = new QPushButton(this);
    m_ignoreAll = new QPushButton(this);
    m_add = new QPushButton(this);
    m_change = new QPushButton(this);
    m_changeAllButton = new QPushButton(this);
    m_close = new QPushButton(this);
    m_change->setDefault(true);

    // Two columns with text widgets on the left and buttons on the right. The context spans rows 1
    // to 3 beside Ignore, Ignore All and Add, and the suggestions span rows 7 to 9 beside Change
    // and Change All. Row 9 takes any spare height.
    grid->addWidget(m_faultLabel, 0, 0, 1, 2);
    grid->addWidget(m_context, 1, 0, 3, 1);
    grid->addWidget(m_ignore, 1, 1);
    grid->addWidget(m_ignoreAll, 2, 1);
    grid->addWidget(m_add, 3, 1);
    grid->addWidget(m_changeLabel, 4, 0, 1, 2);
    grid->addWidget(m_changeTo, 5, 0);
    grid->addWidget(m_suggestionsLabel, 6, 0, 1, 2);
    grid->addWidget(m_suggestions, 7, 0, 3, 1);
    grid->addWidget(m_change, 7, 1);
    grid->addWidget(m_changeAllButton, 8, 1);
    grid->addWidget(m_dictionaryLabel, 10, 0, 1, 2);
    grid->addWidget(m_dictionary, 11, 0);
    grid->addWidget(m_close, 11, 1);
    grid->setRowStretch(9, 1);

    const QStringList active = m_spelling.config().dictionaries;
    for (const DictionaryFile& file : m_spelling.dictionaries())
        m_dictionary->addItem(file.title(), file.name);
    // The first configured dictionary is the primary, so it is preselected. With none configured,
    // or a name not in the combo (findData gives -1), nothing is selected.
    m_dictionary->setCurrentIndex(active.isEmpty() ? -1 : m_dictionary->findData(active.first()));
    // activated fires only on a user choice, not on the setCurrentIndex above, so building the
    // dialog does not rewrite the configuration.
    connect(m_dictionary, &QComboBox::activated, this, &SpellCheckDialog::chooseDictionary);

    // Picking a suggestion copies it into the edit field, which is what Change, Change All and a
    // double click read.
    connect(m_suggestions, &QListWidget::currentTextChanged, m_changeTo, &QLineEdit::setText);
    connect(m_suggestions, &QListWidget::itemDoubleClicked, this, [this] { change(m_changeTo->text()); });
    // Wraps a button action so the search moves on after the action has consumed the shown word.
    // When nothing is left, the completion message appears and the dialog closes with accept.
    const auto step = [this](auto action) {
        return [this, action] {
            action();
            if (!findNext()) {
                QMessageBox::information(this, windowTitle(), i18n::text("spelling.complete"));
                accept();
            }
        };
    };
    connect(m_ignore, &QPushButton::clicked, this, step([this] { ignore(); }));
    connect(m_ignoreAll, &QPushButton::clicked, this, step([this] { ignoreAll(); }));
    connect(m_add, &QPushButton::clicked, this, step([this] { add(); }));
    connect(m_change, &QPushButton::clicked, this, step([this] { change(m_changeTo->text()); }));
    connect(m_changeAllButton, &QPushButton::clicked, this, step([this] { changeAll(m_changeTo->text()); }));
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    // m_start is a document position: block start plus the start of the word at the caret. For
    // example, a block at 120 with the caret inside a word starting at offset 4 gives 124, so a
    // word cut by the caret is checked whole.
    const QTextCursor caret = editor->textCursor();
    // From the start of the word at the caret.
    m_start = caret.block().position() + wordAt(caret.block().text(), caret.positionInBlock()).start;
    m_position = m_start;
    retranslate();
    // At least 520 by 420 pixels, even when the layout asks for less.
    resize(sizeHint().expandedTo(QSize(520, 420)));
}

// Also called from showFault, because the fault label and the Change caption depend on m_fault; a
// repeated word turns Change into delete.
void SpellCheckDialog::retranslate() {
    setWindowTitle(i18n::asTitle(i18n::text("spelling.dialogTitle")));
    m_changeLabel->setText(i18n::text("spelling.changeTo"));
    m_suggestionsLabel->setText(i18n::text("spelling.suggestions"));
    m_dictionaryLabel->setText(i18n::text("spelling.dictionary"));
    m_ignore->setText(i18n::text("spelling.ignore"));
    m_ignoreAll->setText(i18n::text("spelling.ignoreAllButton"));
    m_add->setText(i18n::text("spelling.add"));
    m_change->setText(i18n::text(m_fault == SpellFault::Repeated ? "spelling.delete" : "spelling.change"));
    m_changeAllButton->setText(i18n::text("spelling.changeAll"));
    m_close->setText(i18n::text("spelling.close"));
    m_faultLabel->setText(i18n::text(m_fault == SpellFault::Repeated        ? "spelling.repeatedWord"
                                     : m_fault == SpellFault::DoubleCapital ? "spelling.doubleCapital"
                                                                            : "spelling.notInDictionary"));
}

// When the first search finds nothing, the dialog is never shown, so the message is parented to
// the dialog's parent instead.
void SpellCheckDialog::run() {
    if (!findNext()) {
        QMessageBox::information(parentWidget(), windowTitle(), i18n::text("spelling.complete"));
        return;
    }
    // Under the word shown, so that the word stays in sight, when the screen has room there.
    const QRect word = m_editor->cursorRect();
    // 8 pixels below the selected word's bottom edge, mapped from viewport to screen coordinates.
    QPoint at = m_editor->viewport()->mapToGlobal(QPoint(word.left(), word.bottom() + 8));
    if (const QScreen* screen = m_editor->screen()) {
        const QRect room = screen->availableGeometry();
        // Keeps the right edge on screen without pushing the left edge past the screen's left. For
        // example, room 0..1919 and width 520 allow x from 0 to 1399.
        at.setX(qBound(room.left(), at.x(), qMax(room.left(), room.right() - width())));
        // Without room below, the dialog goes 8 pixels above the word's top, but never above the
        // screen's top.
        if (at.y() + height() > room.bottom())
            at.setY(qMax(room.top(), m_editor->viewport()->mapToGlobal(word.topLeft()).y() - height() - 8));
    }
    move(at);
    // Modal: returns only after a step accepts or Close rejects.
    exec();
}

// Returns true with a fault shown, false when both passes are done. In the first pass the scan
// ends at the document's end. After wrapping it ends at m_start, so the text before the first
// checked word comes last.
bool SpellCheckDialog::findNext() {
    QTextDocument* document = m_editor->document();
    for (;;) {
        const int end = m_wrapped ? m_start : document->characterCount();
        QTextBlock block = document->findBlock(m_position);
        bool found = false;
        while (block.isValid() && block.position() < end && !found) {
            const QString text = block.text();
            // The checker works on whole blocks, so fault ranges are offsets inside the block and
            // are shifted by block.position().
            for (const Misspelling& fault : m_spelling.checker().check(text)) {
                const int at = block.position() + fault.range.start;
                // Faults before m_position in the first block were already handled or lie before
                // the start point.
                if (at < m_position)
                    continue;
                // A fault at or past the end bound drops the rest of this block's faults; the
                // while loop then stops because the next block also starts past the bound.
                if (at >= end)
                    break;
                const QString word = text.mid(fault.range.start, fault.range.length);
                // Only words given Change All earlier in this check are replaced silently. The
                // recursion resumes from m_position, which change has set just past the
                // replacement.
                if (fault.fault == SpellFault::Unknown && m_changeAll.contains(word)) {
                    // Changed everywhere: no need to ask again.
                    m_wordPosition = at;
                    m_word = word;
                    change(m_changeAll.value(word));
                    return findNext();
                }
                showFault(fault, block.position(), text);
                found = true;
                break;
            }
            if (!found)
                block = block.next();
        }
        if (found)
            return true;
        // There is no second pass when it has already run, or when the check began at 0, since the
        // first pass then covered everything.
        if (m_wrapped || m_start == 0)
            return false;
        m_wrapped = true;
        m_position = 0;
    }
}

// Records the fault as the current word and selects it in the editor. It then refreshes the
// context, the suggestions and which actions apply.
void SpellCheckDialog::showFault(const Misspelling& fault, int blockPosition, const QString& text) {
    m_fault = fault.fault;
    m_word = text.mid(fault.range.start, fault.range.length);
    m_wordPosition = blockPosition + fault.range.start;
    QTextCursor select(m_editor->document());
    select.setPosition(m_wordPosition);
    select.setPosition(m_wordPosition + int(m_word.size()), QTextCursor::KeepAnchor);
    m_editor->setTextCursor(select);
    m_editor->ensureCursorVisible();

    // The context reaches up to kContextChars either side, clipped to the block. For example, a
    // fault at 10..14 in a 300-character block shows 0..104.
    const int from = qMax(0, fault.range.start - kContextChars);
    const int to = qMin(int(text.size()), fault.range.end() + kContextChars);
    // Each piece of text is HTML-escaped so characters like '<' show as typed. Only the fault
    // itself is wrapped in bold colored markup.
    m_context->setHtml(text.mid(from, fault.range.start - from).toHtmlEscaped() +
                       QStringLiteral("<b><span style=\"color:#d01010\">") + m_word.toHtmlEscaped() +
                       QStringLiteral("</span></b>") +
                       text.mid(fault.range.end(), to - fault.range.end()).toHtmlEscaped());

    m_suggestions->clear();
    QStringList suggestions;
    // A double capital gets one suggestion that keeps the first letter and lowers the rest: 'THe'
    // gives 'The'.
    if (m_fault == SpellFault::DoubleCapital)
        suggestions.append(m_word.left(1) + m_word.mid(1).toLower());
    if (m_fault == SpellFault::Unknown)
        suggestions = m_spelling.checker().suggest(m_word, kDialogSuggestions);
    m_suggestions->addItems(suggestions);
    // A repeated word gets an empty field, which takes the delete path in change. Other faults get
    // the first suggestion, or the word itself when there is none.
    m_changeTo->setText(m_fault == SpellFault::Repeated ? QString() : suggestions.value(0, m_word));
    if (!suggestions.isEmpty())
        m_suggestions->setCurrentRow(0);
    // Ignore All, Add and Change All apply only to unknown words; a repeated word cannot be edited
    // in the field.
    m_changeTo->setEnabled(m_fault != SpellFault::Repeated);
    m_ignoreAll->setEnabled(m_fault == SpellFault::Unknown);
    m_add->setEnabled(m_fault == SpellFault::Unknown);
    m_changeAllButton->setEnabled(m_fault == SpellFault::Unknown);
    retranslate();
}

// Does nothing without a shown word, so a second call for the same fault has no effect. Otherwise
// it replaces the word, or deletes it, and moves m_position past the edit.
void SpellCheckDialog::change(const QString& replacement) {
    if (m_wordPosition < 0)
        return;
    QTextCursor edit(m_editor->document());
    edit.setPosition(m_wordPosition);
    edit.setPosition(m_wordPosition + int(m_word.size()), QTextCursor::KeepAnchor);
    int delta = 0;
    // A repeated word and an empty replacement both delete.
    if (m_fault == SpellFault::Repeated || replacement.isEmpty()) {
        // The repeated word goes with the space before it.
        edit.setPosition(m_wordPosition + int(m_word.size()));
        // The anchor sits at the word's end; the position walks left over whitespace but stays in
        // the block. For example, 'the  the' with the word at 5 removes 5 characters, 3..8, both
        // spaces included.
        edit.setPosition(m_wordPosition, QTextCursor::KeepAnchor);
        while (edit.position() > edit.block().position() &&
               m_editor->document()->characterAt(edit.position() - 1).isSpace())
            edit.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor);
        // Negative: minus the number of characters removed.
        delta = edit.position() - edit.anchor();
        m_position = edit.position();
        edit.removeSelectedText();
    } else {
        edit.insertText(replacement);
        // Length change: 'teh' (3) to 'these' (5) gives +2.
        delta = int(replacement.size() - m_word.size());
        m_position = m_wordPosition + int(replacement.size());
        // Only a real change is learnt, so the replacement is offered first next time.
        if (replacement != m_word)
            m_spelling.checker().learn(m_word, replacement);
    }
    // After wrapping, every edit lies before the stop point m_start, so m_start shifts by delta.
    // Before wrapping, edits lie at or after m_start, which stays.
    if (m_wrapped)
        m_start += delta;
    m_wordPosition = -1;
}

// The pair is remembered only for a non-empty replacement, so findNext replaces later copies
// during this check. An empty replacement just deletes this copy.
void SpellCheckDialog::changeAll(const QString& replacement) {
    if (!replacement.isEmpty())
        m_changeAll.insert(m_word, replacement);
    change(replacement);
}

// Continues just past the shown word without editing it.
void SpellCheckDialog::ignore() {
    m_position = m_wordPosition + int(m_word.size());
    m_wordPosition = -1;
}

void SpellCheckDialog::ignoreAll() {
    // The checker accepts the word from now on; the signal tells listeners it is now accepted.
    m_spelling.checker().ignoreAll(m_word);
    emit wordAccepted(m_word);
    ignore();
}

void SpellCheckDialog::add() {
    m_spelling.checker().addWord(m_word);
    emit wordAccepted(m_word);
    ignore();
}

// Makes the chosen dictionary primary by moving it to the front: [a, b, c] with c chosen gives [c,
// a, b]. The shown word is then searched again from its own position, so it reappears only if
// still a fault.
void SpellCheckDialog::chooseDictionary(int index) {
    const QString name = m_dictionary->itemData(index).toString();
    SpellConfig config = m_spelling.config();
    config.dictionaries.removeAll(name);
    config.dictionaries.prepend(name);
    m_spelling.setConfig(config);
    // The word shown is looked at again with the new dictionary.
    if (m_wordPosition >= 0)
        m_position = m_wordPosition;
    if (!findNext()) {
        QMessageBox::information(this, windowTitle(), i18n::text("spelling.complete"));
        accept();
    }
}

}  // namespace kv::spelling
