#pragma once
// Lays a note out in pages and paints them on a paged device (a printer or a PDF writer):
// the body cut into pages within the margins, the header in the top margin and the footer in
// the bottom margin of every page, and the page numbers by the note's numbering rule.

#include "common/Result.h"
#include "editor/NoteDocument.h"
#include "editor/ViewSettings.h"

#include <QPageLayout>

class QPagedPaintDevice;
class QTextDocument;

namespace kv::editor {

// The note's page format, orientation and margins as a Qt page layout.
QPageLayout PageLayoutOf(const PageLayout& layout);

struct PrintParts {
    const QTextDocument* body = nullptr;
    const QTextDocument* header = nullptr;  // nullptr or empty: none
    const QTextDocument* footer = nullptr;
    PageLayout layout;
    PageNumbers numbers;
};

// Paints every page on `device` (its page layout is set from the note); the page count.
Result<int> PaintPages(const PrintParts& parts, QPagedPaintDevice& device);
// Writes the pages as a PDF file titled `title`; the page count.
Result<int> WritePdf(const PrintParts& parts, const QString& path, const QString& title);

}  // namespace kv::editor
