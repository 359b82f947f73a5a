#pragma once
// The page view of the note editor: lays the body out at the zoom's resolution, cuts it into
// pages in the Pages and Preview modes, and draws what the text edit itself does not: the
// pages with their frames and gaps on the workspace colour, header, footer and page numbers,
// the text-margin rectangle, anchor marks and the grid lines of borderless tables. It also
// centres the pages, scrolls to the end of the last page and tells where the caret is.
//
// The page margins live in the document's root frame (the layout needs them to cut pages);
// they depend only on the page set-up, so view modes and zoom never touch the document.

#include "editor/layout/PageGeometry.h"
#include "editor/layout/ViewSettings.h"
#include "editor/note/NoteDocument.h"

#include <QImage>
#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>

class QPainter;
class QTextDocument;
namespace kv::editor {
class NoteEditor;
}

namespace kv::editor {

enum class PagePart { Header, Footer };

// Where the caret is, for the status bar.
struct CaretPlace {
    int page = 1;  // 1-based
    int pageCount = 1;
    int line = 1;  // on its page in page modes, else in the document
    int column = 1;
    bool positionKnown = false;
    double xMm = 0, yMm = 0;  // from the page's (or the document's) top left corner
};

class PageView : public QObject {
    Q_OBJECT
public:
    explicit PageView(NoteEditor* editor);
    ~PageView() override;

    // Applies a page set-up, view mode and zoom. The document's margins are only rewritten when
    // the set-up's margins differ from the ones in place; returns whether they were.
    bool apply(const PageLayout& layout, ViewMode mode, int zoomPercent);
    const PageGeometry& geometry() const { return m_geometry; }
    // Whether the document carries the margins of `layout`.
    bool documentHasMargins(const PageLayout& layout) const;
    // The room the pages have: the editor less its frame and a vertical scroll bar.
    QSize availableSize() const;

    void setHeaderFooter(const QString& headerHtml, const QString& footerHtml);
    // The header's or footer's document, made empty when there is none, for editing in place.
    QTextDocument* partDocument(PagePart part);
    // While a part is edited in place on page `index` (0-based), the view leaves it out there
    // and frames its band on every page, titled "Header" or "Footer".
    void setEditedPart(std::optional<PagePart> part, int index = 0);
    // The band of a part on page `index` in viewport coordinates.
    QRect partRect(PagePart part, int index) const;
    void setPageNumbers(const PageNumbers& numbers);
    void setShowMarginsRect(bool on);
    void setShowAnchors(bool on);
    void setShowGridLines(bool on);

    int pageCount() const;
    CaretPlace caretPlace() const;
    // Scrolls so that page `page` (1-based) starts at the top.
    void showPage(int page);
    // One page as a picture no larger than `maxSize`, for the thumbnails.
    QImage renderPage(int page, const QSize& maxSize) const;

    // Called by the editor widget.
    void paintBackground(QPainter& painter, const QRect& area) const;
    void paintOverlay(QPainter& painter, const QRect& area) const;
    void editorResized();

signals:
    // The page count or the page size changed (thumbnails, rulers).
    void pagesChanged();
    // The editor's size changed: fit zooms follow it.
    void resized();

private:
    void recountPages();
    void applyPalette();
    void updateViewportMargins();
    void adjustScrollRange();
    void showScrollHint(int value);
    QPoint scrollOffset() const;
    void paintPage(QPainter& painter, int index) const;
    // Header, footer and page number of page `index`.
    void paintFurniture(QPainter& painter, int index) const;
    QRectF partBand(PagePart part, int index) const;

    NoteEditor* m_editor;
    QImage m_device;  // carries the zoomed resolution for the layout
    PageGeometry m_geometry;
    ViewModeSettings m_settings;
    std::unique_ptr<QTextDocument> m_header, m_footer;
    PageNumbers m_numbers;
    bool m_marginsRect = false;
    bool m_anchors = true;
    bool m_gridLines = true;
    std::optional<PagePart> m_editedPart;
    int m_editedPage = 0;
    int m_lastPageCount = 0;  // as counted after the last burst of changes
    bool m_applying = false;
    QTimer m_recount;
};

}  // namespace kv::editor
