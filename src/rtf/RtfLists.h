#pragma once
// Numbered and bulleted paragraphs of RTF: the list table (\listtable with its levels), the
// override table that maps \ls numbers to lists, and the old per-paragraph form (\pn). Each
// list and level becomes one QTextList of the document.

#include <QHash>
#include <QPointer>
#include <QTextList>
#include <QTextListFormat>

#include <map>

class QTextCursor;

namespace kv::rtf {

class RtfLists {
public:
    // Reading the list table.
    void beginList();
    void beginLevel();
    void setListId(int id);
    void setLevelNumbering(int nfc);
    void setLevelStart(int start);
    void addLevelText(const QString& text);
    // Reading the override table.
    void beginOverride();
    void setOverrideListId(int id);
    void setOverrideNumber(int ls);

    // Makes the cursor's paragraph an item of list `ls` at `level` (from 0).
    void addToList(QTextCursor& cursor, int ls, int level);
    // The old form: a paragraph numbered with `style` at `level` (from 1); paragraphs in a row
    // share one list.
    void addToOldList(QTextCursor& cursor, QTextListFormat::Style style, int level);
    // A paragraph without numbering ends the run of old-form items.
    void endOldList() { m_oldLists.clear(); }
    // Lists belong to one document: a header or footer starts afresh.
    void forgetDocumentLists();

    // Level numbering formats (\levelnfc) to list styles and back.
    static QTextListFormat::Style styleOf(int nfc, const QString& levelText);
    static int numberingOf(QTextListFormat::Style style);

private:
    struct Level {
        int nfc = 23;
        int start = 1;
        QString text;
    };
    struct List {
        int id = 0;
        QList<Level> levels;
    };
    QList<List> m_lists;
    QHash<int, int> m_overrides;  // ls -> list id
    int m_pendingOverrideId = 0;
    // A list whose last paragraph leaves it is deleted by the document: the pointers notice.
    std::map<std::pair<int, int>, QPointer<QTextList>> m_made;
    std::map<std::pair<int, int>, QPointer<QTextList>> m_oldLists;
};

}  // namespace kv::rtf
