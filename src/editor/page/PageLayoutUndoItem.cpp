/*
 * Undo and redo hand the kept set-up, before or after, back to the page actions through a guarded
 * pointer, and do nothing once those actions are gone.
 */
#include "editor/page/PageLayoutUndoItem.h"

#include "editor/page/PageActions.h"

namespace kv::editor {

PageLayoutUndoItem::PageLayoutUndoItem(PageActions* pages, PageSetUp before, PageSetUp after)
    : m_pages(pages), m_before(std::move(before)), m_after(std::move(after)) {}

void PageLayoutUndoItem::undo() {
    if (m_pages)
        m_pages->showSetUp(m_before);
}

void PageLayoutUndoItem::redo() {
    if (m_pages)
        m_pages->showSetUp(m_after);
}

}  // namespace kv::editor
