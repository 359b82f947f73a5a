/*
 * Keeps the clipboard history as an in-memory list of entries, each holding its text and a caption
 * worked out once, when the entry is made. Every change goes through the member functions, and
 * each emits changed() at most once per call, so a list model can simply reset on it. Row lists
 * that come from a view are normalized first: sorted, duplicates dropped and rows outside the list
 * discarded. Callers may therefore pass a selection in any order, with stale or repeated rows.
 */
#include "clipman/ClipHistory.h"

#include <algorithm>

namespace kv::clipman {
namespace {

// Counts every code unit up to 32 (space and the C0 controls) and the Other_Control category (DEL
// and the C1 controls) as blank. A non-breaking space is kept.
bool isBlankOrControl(QChar c) {
    return c.unicode() <= 32 || c.category() == QChar::Other_Control;
}

ClipEntry makeEntry(const QString& text) {
    return {text, ClipCaption(text)};
}

// Sorting comes first so that std::unique removes every duplicate and not only neighbours. For
// example, {3, 1, 3, -1, 9} with size 5 gives {1, 3}.
QList<int> sortedUnique(QList<int> rows, int size) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(), [size](int r) { return r < 0 || r >= size; }), rows.end());
    return rows;
}

}  // namespace

// Works in three steps: trim both ends, turn the inner line breaks into spaces, then cut. A
// 60-character text gives its first 50 characters plus "...", 53 in all. Tabs inside the text stay
// as they are.
QString ClipCaption(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isBlankOrControl(text.at(first)))
        ++first;
    while (last > first && isBlankOrControl(text.at(last - 1)))
        --last;
    QString caption = text.mid(first, last - first);
    // A CR LF pair inside the text becomes two spaces, because each character is replaced on its
    // own.
    caption.replace(u'\n', u' ');
    caption.replace(u'\r', u' ');
    if (caption.size() > 50)
        caption = caption.left(50) + QStringLiteral("...");
    return caption;
}

QString ClipHint(const QString& text) {
    return text.size() > 2000 ? text.left(2000) + QStringLiteral("...") : text;
}

bool ClipHistory::RecordClipboardText(const QString& text) {
    if (text.isEmpty())
        return false;
    // Only the first equal entry is removed. Entries added through insertTexts are not checked for
    // duplicates, so later copies may remain.
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].text == text) {
            m_entries.removeAt(i);
            break;
        }
    }
    // The list is cut to kRecordLimit - 1 before the prepend, so it ends at no more than
    // kRecordLimit entries. A list of 30 entries (grown through insertTexts) is cut to 19, and the
    // new text makes 20.
    if (m_entries.size() >= kRecordLimit)
        m_entries.remove(kRecordLimit - 1, m_entries.size() - (kRecordLimit - 1));
    m_entries.prepend(makeEntry(text));
    emit changed();
    return true;
}

QStringList ClipHistory::ClipHistoryTexts() const {
    QStringList texts;
    texts.reserve(m_entries.size());
    for (const ClipEntry& entry : m_entries)
        texts.append(entry.text);
    return texts;
}

void ClipHistory::insertTexts(int row, const QStringList& texts) {
    if (texts.isEmpty())
        return;
    if (row < 0 || row > size())
        row = size();
    // The post-increment keeps the texts in their given order: the second text goes right after
    // the first.
    for (const QString& text : texts)
        m_entries.insert(row++, makeEntry(text));
    emit changed();
}

void ClipHistory::replaceAll(const QStringList& texts) {
    m_entries.clear();
    for (const QString& text : texts)
        m_entries.append(makeEntry(text));
    emit changed();
}

void ClipHistory::removeRows(QList<int> rows) {
    rows = sortedUnique(std::move(rows), size());
    if (rows.isEmpty())
        return;
    // Removal runs from the highest row down, so each removal leaves the indexes of the rows still
    // to remove unchanged.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        m_entries.removeAt(*it);
    emit changed();
}

void ClipHistory::clear() {
    if (m_entries.isEmpty())
        return;
    m_entries.clear();
    emit changed();
}

// For example, with entries [a, b, c, d, e], rows {1, 3} and row 4: d is taken, then b, so before
// = 2 and at = 2. The list becomes [a, c, b, d, e], and 2 is returned.
int ClipHistory::moveRowsTo(QList<int> rows, int row) {
    rows = sortedUnique(std::move(rows), size());
    // The target is clamped before the early return, so even an empty row list gets a valid
    // position back.
    if (row < 0 || row > size())
        row = size();
    if (rows.isEmpty())
        return row;
    QList<ClipEntry> moving;
    int before = 0;  // moved rows that stood above the target
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        // Taking the rows from the bottom up keeps the rows above valid. Prepending restores the
        // top-down order of the moving block.
        moving.prepend(m_entries.takeAt(*it));
        if (*it < row)
            ++before;
    }
    const int at = row - before;
    for (qsizetype i = 0; i < moving.size(); ++i)
        m_entries.insert(at + i, moving[i]);
    emit changed();
    return at;
}

QList<int> ClipHistory::moveUp(QList<int> rows) {
    rows = sortedUnique(std::move(rows), size());
    // When the top selected row is already row 0, nothing moves at all. The block is never split.
    if (rows.isEmpty() || rows.first() == 0)
        return rows;
    // The rows are ascending, so a run of adjacent rows moves up as one. For rows {2, 3}: 2 swaps
    // with 1, then 3 swaps with 2, which now holds the old row 1.
    for (int& row : rows) {
        m_entries.swapItemsAt(row, row - 1);
        --row;
    }
    emit changed();
    return rows;
}

QList<int> ClipHistory::moveDown(QList<int> rows) {
    rows = sortedUnique(std::move(rows), size());
    if (rows.isEmpty() || rows.last() == size() - 1)
        return rows;
    // This mirrors moveUp from the bottom row upward, so adjacent selected rows move down together
    // without passing each other.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        m_entries.swapItemsAt(*it, *it + 1);
        ++*it;
    }
    emit changed();
    return rows;
}

}  // namespace kv::clipman
