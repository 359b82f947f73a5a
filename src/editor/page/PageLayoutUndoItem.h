#pragma once
// A change of a note's page set-up (page layout, header, footer, page numbers) as one step on
// the undo stack of the note's text, so that Ctrl+Z takes back set-up changes and typing in the
// order they were made. The set-ups themselves live in the note, not in the text, so the item
// keeps the one before and the one after and hands them back to the page actions.

#include "editor/layout/ViewSettings.h"
#include "editor/note/NoteDocument.h"

#include <QPointer>
#include <QTextDocument>

namespace kv::editor {

class PageActions;

// What a set-up change can alter besides the text.
struct PageSetUp {
    PageLayout layout;
    QString headerHtml, footerHtml;
    PageNumbers numbers;

    bool operator==(const PageSetUp&) const = default;
};

class PageLayoutUndoItem : public QAbstractUndoItem {
public:
    // The editor's document clears its undo stack whenever another note is loaded, so the item
    // never outlives the note it belongs to; the page actions may still go first on shutdown.
    PageLayoutUndoItem(PageActions* pages, PageSetUp before, PageSetUp after);

    void undo() override;
    void redo() override;

private:
    QPointer<PageActions> m_pages;
    PageSetUp m_before, m_after;
};

}  // namespace kv::editor
