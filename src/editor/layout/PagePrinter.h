#pragma once
// Lays a note out in pages and paints them on a paged device (a printer or a PDF writer):
// the body cut into pages within the margins, the header in the top margin and the footer in
// the bottom margin of every page, and the page numbers by the note's numbering rule.

#include "common/Result.h"
#include "editor/layout/ViewSettings.h"
#include "editor/note/NoteDocument.h"

#include <QPageLayout>
#include <QRectF>

class QPagedPaintDevice;
class QPainter;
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

// Where the header and footer of a page go: its top and bottom margins, less a quarter of each
// kept free at the paper's edge. `page` and `text` are the page and its text area.
QRectF HeaderBand(const QRectF& page, const QRectF& text);
QRectF FooterBand(const QRectF& page, const QRectF& text);

// What goes around the text of one page: header, footer and page number.
struct PageFurniture {
    QRectF page;                            // the paper
    QRectF text;                            // its text area
    int pageNumber = 1;                     // 1-based
    const QTextDocument* header = nullptr;  // laid out at the painter's resolution; null or empty: none
    const QTextDocument* footer = nullptr;
    const PageNumbers* numbers = nullptr;
    double fontScale = 1.0;  // the page numbers' font size is multiplied by this (the zoom)
};
void PaintPageFurniture(QPainter& painter, const PageFurniture& furniture);

// Paints every page on `device` (its page layout is set from the note); the page count.
Result<int> PaintPages(const PrintParts& parts, QPagedPaintDevice& device);
// Writes the pages as a PDF file titled `title`; the page count.
Result<int> WritePdf(const PrintParts& parts, const QString& path, const QString& title);

}  // namespace kv::editor
