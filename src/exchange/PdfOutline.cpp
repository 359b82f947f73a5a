/*
 * Keeps the outline as an append-ordered list with parents as indices; a page given to an entry
 * also goes to its ancestors that have none yet.
 */
#include "exchange/PdfOutline.h"

namespace kv::exchange {

int PdfOutline::add(const QString& title, int parent) {
    m_entries.append({title, parent, -1});
    return int(m_entries.size()) - 1;
}

void PdfOutline::setPage(int entry, int page) {
    m_entries[entry].firstPage = page;
    // Stops at the first ancestor that already has a page, since setPage gave that ancestor's own
    // ancestors a page at the same time.
    for (int up = m_entries[entry].parent; up >= 0 && m_entries[up].firstPage < 0; up = m_entries[up].parent)
        m_entries[up].firstPage = page;
}

}  // namespace kv::exchange
