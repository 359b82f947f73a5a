#pragma once
// The clipboard manager's history: the texts that passed through the clipboard, newest first,
// each with its one-line caption. Recording keeps at most kRecordLimit entries; loading a file
// or dropping texts adds without a limit. The history lives in memory only.

#include <QList>
#include <QObject>
#include <QString>

namespace kv::clipman {

struct ClipEntry {
    QString text;
    QString caption;
};

// The one-line caption of a text: trimmed of blanks and control characters at both ends, every
// line feed and carriage return a space of its own, cut after 50 characters with "...".
QString ClipCaption(const QString& text);
// An entry's hint: its full text, cut after 2000 characters with "...".
QString ClipHint(const QString& text);

class ClipHistory : public QObject {
    Q_OBJECT
public:
    static constexpr int kRecordLimit = 20;

    explicit ClipHistory(QObject* parent = nullptr) : QObject(parent) {}

    // RecordClipboardText without its window: an equal entry goes, the oldest goes when the list
    // is full, the text comes in at the top. False (and no change) for an empty text.
    bool RecordClipboardText(const QString& text);
    // ClipHistoryTexts: the full texts in display order.
    QStringList ClipHistoryTexts() const;

    const QList<ClipEntry>& entries() const { return m_entries; }
    int size() const { return int(m_entries.size()); }
    QString textAt(int index) const { return m_entries.value(index).text; }

    // Texts placed before `row` (appended when row is out of range), without duplicate check
    // or limit: dropped texts and imported files.
    void insertTexts(int row, const QStringList& texts);
    void replaceAll(const QStringList& texts);
    void removeRows(QList<int> rows);
    void clear();
    // Moves the rows (any order) as one block before `row`, keeping their order; returns where
    // the block now starts.
    int moveRowsTo(QList<int> rows, int row);
    // Each selected row one place up (taken first to last) or down (last to first); the rows
    // where they ended.
    QList<int> moveUp(QList<int> rows);
    QList<int> moveDown(QList<int> rows);

signals:
    void changed();

private:
    QList<ClipEntry> m_entries;
};

}  // namespace kv::clipman
