/*
 * Builds the find bar and runs its searches and occurrence outlining over the editor's document.
 * Changing the text or the Case/Word options calls textChanged, which clears the outlines and sets
 * the last direction back to None. search adds the text to the stored history. On the first search
 * after such a reset it also starts outlining every occurrence. It then asks QTextDocument::find
 * for the next match from the caret and offers to wrap around when there is none. Outlining runs
 * in time-bounded slices on a zero-interval timer: markAll sets m_markFrom and markSlice moves it
 * forward until it is invalid. A document edit while outlines exist drops them.
 */
#include "editor/find/FindBar.h"

#include "common/SettingsStore.h"
#include "editor/view/NoteEditor.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

namespace kv::editor {
namespace {

const QString kSection = QStringLiteral("Search");
const QString kHistory = QStringLiteral("History");

// The history list re-reads the stored entries each time it opens, so that another window's
// searches show up.
class HistoryBox : public QComboBox {
public:
    HistoryBox(std::function<void()> beforePopup, QWidget* parent)
        : QComboBox(parent), m_beforePopup(std::move(beforePopup)) {}
    // Refreshes the entries from settings just before the list opens, so searches saved by another
    // window appear.
    void showPopup() override {
        m_beforePopup();
        QComboBox::showPopup();
    }

private:
    std::function<void()> m_beforePopup;
};

// The setting is one newline-joined string; empty lines are dropped and the list is cut to
// kHistoryLimit from the end. Because addToHistory prepends, cutting from the end keeps the most
// recent: 32 stored entries give the first 30.
QStringList storedHistory() {
    QStringList entries = settings::ReadString(kSection, kHistory, {}).split(u'\n', Qt::SkipEmptyParts);
    while (entries.size() > FindBar::kHistoryLimit)
        entries.removeLast();
    return entries;
}

// A line of text fit for the search box: up to its first line break, trimmed.
QString firstLine(QString text) {
    // selectedText ends paragraphs with U+2029, and soft breaks use U+2028; mapping both to '\n'
    // lets the loop below cut there. So "  foo" + U+2029 + "bar" becomes "foo".
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == u'\r' || text[i] == u'\n') {
            text.truncate(i);
            break;
        }
    return text.trimmed();
}

}  // namespace

FindBar::FindBar(NoteEditor* editor, QWidget* parent) : QWidget(parent), m_editor(editor) {
    setObjectName(QStringLiteral("FindBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_label = new QLabel(this);
    m_box = new HistoryBox([this] { readHistory(); }, this);
    m_box->setObjectName(QStringLiteral("FindText"));
    m_box->setEditable(true);
    // Typed text never enters the list by itself; only addToHistory adds entries, after a search.
    m_box->setInsertPolicy(QComboBox::NoInsert);
    m_box->setMaxVisibleItems(20);
    m_box->setMinimumContentsLength(24);
    // The box or its line edit gets the keys, depending on where the focus went.
    m_box->installEventFilter(this);
    m_box->lineEdit()->installEventFilter(this);
    m_label->setBuddy(m_box);
    m_down = new QToolButton(this);
    m_down->setObjectName(QStringLiteral("FindDown"));
    m_down->setArrowType(Qt::DownArrow);
    m_up = new QToolButton(this);
    m_up->setObjectName(QStringLiteral("FindUp"));
    m_up->setArrowType(Qt::UpArrow);
    m_case = new QCheckBox(this);
    m_word = new QCheckBox(this);
    m_countLabel = new QLabel(this);
    m_countLabel->setObjectName(QStringLiteral("FindCount"));
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("FindClose"));
    m_close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    m_close->setAutoRaise(true);
    m_marking = new QTimer(this);
    // A zero interval fires the timer once per turn of the event loop, so each slice of marking
    // lets pending window events run in between.
    m_marking->setInterval(0);
    connect(m_marking, &QTimer::timeout, this, &FindBar::markSlice);
    for (QWidget* part : std::initializer_list<QWidget*>{m_label, m_box, m_down, m_up, m_case, m_word, m_countLabel})
        layout->addWidget(part);
    layout->addStretch(1);
    layout->addWidget(m_close);

    {
        // Blocked so that restoring the stored options neither writes them back nor calls
        // textChanged before the widgets are fully set up.
        const QSignalBlocker caseBlock(m_case), wordBlock(m_word);
        m_case->setChecked(settings::ReadBool(kSection, QStringLiteral("Case"), false));
        m_word->setChecked(settings::ReadBool(kSection, QStringLiteral("Word"), false));
    }
    readHistory();
    // Leaves the box empty after the stored entries are loaded.
    m_box->setCurrentText(QString());

    connect(m_down, &QToolButton::clicked, this, [this] { searchDown(); });
    connect(m_up, &QToolButton::clicked, this, [this] { searchUp(); });
    connect(m_close, &QToolButton::clicked, this, &FindBar::closeBar);
    connect(m_box, &QComboBox::editTextChanged, this, [this] { textChanged(); });
    connect(m_case, &QCheckBox::toggled, this, [this](bool on) {
        settings::WriteBool(kSection, QStringLiteral("Case"), on);
        textChanged();
    });
    connect(m_word, &QCheckBox::toggled, this, [this](bool on) {
        settings::WriteBool(kSection, QStringLiteral("Word"), on);
        textChanged();
    });
    // Outlines name places in the text as it was: an edit of the text drops them.
    connect(m_editor->document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
        // Only acts when the change removed or added characters and there are outlines or
        // outlining is under way. Resetting m_last makes the next search outline again from
        // scratch.
        if ((removed || added) && (m_count > 0 || isMarking())) {
            clearMarks();
            m_last = Direction::None;
        }
    });
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, &FindBar::retranslate);
    retranslate();
    hide();
}

void FindBar::retranslate() {
    QString find = i18n::text("toolbars.find");
    // Reuses the menu caption: the accelerator '&' and trailing dots or an ellipsis character are
    // stripped before the colon is added, so "&Find..." shows as "Find:".
    find.remove(u'&');
    while (find.endsWith(u'.') || find.endsWith(QChar(0x2026)))
        find.chop(1);
    m_label->setText(find + u':');
    m_down->setToolTip(i18n::own(i18n::OwnText::SeekDown));
    m_up->setToolTip(i18n::own(i18n::OwnText::SeekUp));
    m_case->setText(i18n::text("links.characterCase"));
    m_word->setText(i18n::own(i18n::OwnText::OnlyWords));
    m_close->setToolTip(i18n::text("links.closeFindBar"));
    m_countLabel->setText(countText());
}

void FindBar::activate() {
    // Already shown: the text, outlines and last direction stay as they are; only the text is
    // selected for retyping.
    if (isVisible()) {
        m_box->lineEdit()->selectAll();
        m_box->setFocus();
        return;
    }
    show();
    const QTextCursor caret = m_editor->textCursor();
    const QString text =
        caret.hasSelection() ? firstLine(caret.selectedText()) : firstLine(QApplication::clipboard()->text());
    m_box->setCurrentText(text);
    // Clears the previous outlines and direction, so the next search outlines the new text.
    textChanged();
    m_box->lineEdit()->selectAll();
    m_box->setFocus();
}

void FindBar::showWithSelection() {
    show();
    const QTextCursor caret = m_editor->textCursor();
    const QString text = caret.hasSelection() ? firstLine(caret.selectedText()) : QString();
    // Without a selection the bar is only shown; the current text and state are kept and nothing
    // is searched.
    if (text.isEmpty())
        return;
    m_box->setCurrentText(text);
    textChanged();
    searchDown();
}

bool FindBar::searchDown() {
    return search(Direction::Down);
}

bool FindBar::searchUp() {
    return search(Direction::Up);
}

bool FindBar::findDown(const QString& text, FindOptions options) {
    show();
    {
        // Blocked so these one-off options are not written to settings; textChanged is called
        // once, explicitly, below. setOptions, in contrast, does not block, so it stores the
        // options and resets.
        const QSignalBlocker caseBlock(m_case), wordBlock(m_word);
        m_case->setChecked(options.matchCase);
        m_word->setChecked(options.wholeWords);
    }
    m_box->setCurrentText(text);
    textChanged();
    // Starting at position 0 lets a match at the very beginning be found.
    m_editor->moveCursor(QTextCursor::Start);
    return searchDown();
}

void FindBar::closeBar() {
    hide();
    clearMarks();
    m_last = Direction::None;
    m_editor->setFocus();
}

QString FindBar::searchText() const {
    return m_box->currentText();
}

void FindBar::setSearchText(const QString& text) {
    m_box->setCurrentText(text);
}

FindOptions FindBar::options() const {
    return {m_case->isChecked(), m_word->isChecked()};
}

void FindBar::setOptions(FindOptions options) {
    m_case->setChecked(options.matchCase);
    m_word->setChecked(options.wholeWords);
}

QStringList FindBar::history() const {
    QStringList entries;
    for (int i = 0; i < m_box->count(); ++i)
        entries << m_box->itemText(i);
    return entries;
}

QString FindBar::countText() const {
    // The translated text carries "%s" for the number; at zero the label stays blank.
    return m_count > 0 ? i18n::own(i18n::OwnText::Found).replace(QStringLiteral("%s"), QString::number(m_count))
                       : QString();
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    const bool inBox = watched == m_box || watched == m_box->lineEdit();
    // In the box Shift+F3 searches up; elsewhere it changes the case of the editor's text.
    if (inBox && event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F3 && key->modifiers() == Qt::ShiftModifier) {
            key->accept();
            return true;
        }
    }
    if (inBox && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F3 && key->modifiers() == Qt::ShiftModifier) {
            searchUp();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            searchDown();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            closeBar();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FindBar::textChanged() {
    m_last = Direction::None;
    clearMarks();
}

void FindBar::readHistory() {
    const QString current = m_box->currentText();
    // Blocked so that clearing and refilling do not emit editTextChanged, which would reach
    // textChanged and drop the outlines. The typed text is saved above and put back afterwards.
    const QSignalBlocker block(m_box);
    m_box->clear();
    m_box->addItems(storedHistory());
    m_box->setCurrentText(current);
}

void FindBar::addToHistory(const QString& text) {
    QStringList entries = history();
    const qsizetype at = entries.indexOf(text);
    // Already on top: nothing is written. Otherwise the text moves to the front, so searching "c"
    // in [a, b, c] gives [c, a, b].
    if (at == 0)
        return;
    if (at > 0)
        entries.removeAt(at);
    entries.prepend(text);
    while (entries.size() > kHistoryLimit)
        entries.removeLast();
    settings::WriteString(kSection, kHistory, entries.join(u'\n'));
    // Blocked so that the refill does not reset the search state through textChanged. Index 0 is
    // the text just searched.
    const QSignalBlocker block(m_box);
    m_box->clear();
    m_box->addItems(entries);
    m_box->setCurrentIndex(0);
}

bool FindBar::isMarking() const {
    return m_marking->isActive();
}

void FindBar::stopMarking() {
    m_marking->stop();
    // An invalid block means no marking is pending.
    m_markFrom = {};
}

void FindBar::clearMarks() {
    stopMarking();
    m_count = 0;
    m_countLabel->clear();
    m_editor->setOccurrenceMarks({});
}

void FindBar::markAll(const QString& text) {
    clearMarks();
    // A single character would outline half the note.
    if (text.size() < 2)
        return;
    m_markText = text;
    // Snapshot of the options used by every slice of this marking run.
    m_markOptions = options();
    m_markFrom = m_editor->document()->begin();
    // A short note is done in the first slice; a long one goes on between the window's events.
    markSlice();
    if (m_markFrom.isValid())
        m_marking->start();
}

void FindBar::markSlice() {
    OccurrenceMarks found;
    // Marks paragraphs from m_markFrom until the deadline passes and returns the paragraph to
    // continue from, or an invalid block at the end. The count and the label grow with each slice.
    m_markFrom = MarkOccurrencesFrom(m_markFrom, m_markText, m_markOptions.wholeWords, m_markOptions.matchCase,
                                     QDeadlineTimer(m_markSliceMs), found);
    m_count += int(found.marks.size());
    m_editor->addOccurrenceMarks(found.marks);
    m_countLabel->setText(countText());
    if (!m_markFrom.isValid())
        m_marking->stop();
}

bool FindBar::search(Direction direction) {
    const QString text = searchText();
    // Blank or whitespace-only text opens the history list instead of searching.
    if (text.trimmed().isEmpty()) {
        m_box->showPopup();
        return false;
    }
    const Direction last = m_last;
    addToHistory(text);
    // A selected match is left behind whichever way the search goes: down starts at its end, up at
    // its start.
    if (last == Direction::None)
        markAll(text);
    m_last = direction;

    QTextDocument::FindFlags flags;
    if (m_case->isChecked())
        flags |= QTextDocument::FindCaseSensitively;
    if (m_word->isChecked())
        flags |= QTextDocument::FindWholeWords;
    if (direction == Direction::Up)
        flags |= QTextDocument::FindBackward;
    QTextDocument* doc = m_editor->document();
    const auto findFrom = [&](const QTextCursor& from) {
        const QTextCursor found = doc->find(text, from, flags);
        if (found.isNull())
            return false;
        m_editor->setTextCursor(found);
        m_editor->ensureCursorVisible();
        return true;
    };
    const QTextCursor start = m_editor->textCursor();
    if (findFrom(start))
        return true;
    // characterCount includes the final paragraph separator, so for the note "abc" it is 4 and the
    // last caret position is 3. A down search that began at 0, or an up search that began at the
    // end, has already covered the whole note, so no wrap is offered.
    const int endPosition = doc->characterCount() - 1;
    const int from = direction == Direction::Up ? start.selectionStart() : start.selectionEnd();
    if ((direction == Direction::Down && from == 0) || (direction == Direction::Up && from >= endPosition))
        return false;
    const QString question = i18n::text(direction == Direction::Down ? "links.wrapDown" : "links.wrapUp");
    // The injected question wins over the message box.
    const bool wrap = m_question ? m_question(question)
                                 : QMessageBox::question(window(), i18n::text("links.searchComplete"), question,
                                                         QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    if (!wrap)
        return false;
    QTextCursor restart(doc);
    restart.movePosition(direction == Direction::Down ? QTextCursor::Start : QTextCursor::End);
    if (findFrom(restart))
        return true;
    // Nothing found from either end: the caret and selection go back to where the search began,
    // and the not-found text gets the search text in place of "%s".
    m_editor->setTextCursor(start);
    const QString message = i18n::text("links.notFound").replace(QStringLiteral("%s"), text);
    if (m_notice)
        m_notice(message);
    else
        QMessageBox::information(window(), i18n::text("links.searchComplete"), message);
    return false;
}

}  // namespace kv::editor
