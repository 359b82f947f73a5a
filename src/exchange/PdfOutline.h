#pragma once
// The outline (bookmark tree) of a branch PDF as the export builds it: entries in tree order,
// each with its parent entry and the page it opens. Folders are entries too; a folder's entry
// opens the first page of the first note written below it, or nothing when none was.

#include <QList>
#include <QString>

namespace kv::exchange {

struct PdfOutlineEntry {
    QString title;
    int parent = -1;     // index of the parent entry, -1 for the top level
    int firstPage = -1;  // 0-based page of the output, -1: none
};

class PdfOutline {
public:
    // Appends an entry below `parent` (-1: top level) and answers its index.
    int add(const QString& title, int parent);
    // Gives the entry its page, and every enclosing entry that has none yet the same one.
    void setPage(int entry, int page);
    const QList<PdfOutlineEntry>& entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }

private:
    QList<PdfOutlineEntry> m_entries;
};

}  // namespace kv::exchange
