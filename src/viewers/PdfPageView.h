#pragma once
// The pages of a PDF document, drawn by the viewer itself from QPdfDocument::render: one page
// or two side by side per row, each turned by its own rotation, zoomed by a factor or fitted to
// the width or the whole page. Search hits and the selected text are painted over the pages; in
// selection mode a drag selects text.

#include <QAbstractScrollArea>
#include <QHash>
#include <QPdfSelection>
#include <QPolygonF>

#include <optional>

class QPdfDocument;

namespace kv {

// A search hit: its page (from 0) and its place in the page's text. Its outline (in page points)
// is found when its page is first drawn: finding it is slow, and most pages are never seen.
struct PdfHit {
    int page = 0;
    int index = 0;
    int length = 0;
    std::optional<QList<QPolygonF>> bounds;
};

class PdfPageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Fit { None, Width, Page };

    explicit PdfPageView(QWidget* parent = nullptr);

    void setDocument(QPdfDocument* document);
    // The document was (re)loaded: rotations, hits and selection are reset.
    void documentLoaded();

    // 1.0 shows a page at its printed size on the screen; fitting sets it from the window.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    Fit fit() const { return m_fit; }
    void setFit(Fit fit);
    bool twoPages() const { return m_twoPages; }
    void setTwoPages(bool twoPages);

    // Adds `degrees` (a multiple of 90) to the rotation of pages first..last (from 0), as far as
    // the document has them.
    void rotatePages(int first, int last, int degrees);
    int rotation(int page) const { return m_rotation.value(page, 0); }
    // The page as shown, in points: width and height swap on a quarter turn.
    QSizeF shownPageSize(int page) const;
    // The page rendered as shown at `scale` pixels per point.
    QImage renderPage(int page, double scale) const;

    // Where a page is laid out, in pixels of the whole scrolled content.
    QRect pageRect(int page) const { return m_pageRects.value(page); }
    int currentPage() const { return m_current; }
    // Scrolls so that `point` (in page points) of the page is at the top; the page's top when null.
    void goToPage(int page, QPointF point = {});

    // Hits painted over the pages; `current` (an index into hits) stands out and is scrolled to.
    void setHits(const QList<PdfHit>& hits, int current);
    bool selectionMode() const { return m_selectionMode; }
    void setSelectionMode(bool on);
    // Selects the text between two points (page points) of one page.
    void selectText(int page, QPointF from, QPointF to);
    void clearSelection();
    QString selectedText() const { return m_selection ? m_selection->text() : QString(); }

signals:
    void currentPageChanged(int page);
    void zoomChanged();
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void relayout();
    void updateCurrentPage();
    double pixelsPerPoint() const;
    // From page points to pixels of the laid-out content (scroll position not applied).
    QTransform pageTransform(int page) const;
    // The page under a viewport position and the point on it, or -1.
    int pageAt(QPoint viewportPos, QPointF* point) const;
    const QImage& cachedPage(int page);
    const QList<QPolygonF>& hitBounds(int hit);

    QPdfDocument* m_document = nullptr;
    QHash<int, int> m_rotation;
    QList<QRect> m_pageRects;  // laid out, in content pixels
    QSize m_contentSize;
    double m_zoom = 1.0;
    Fit m_fit = Fit::Width;
    bool m_twoPages = false;
    int m_current = 0;
    QHash<int, QImage> m_cache;
    QList<PdfHit> m_hits;
    int m_currentHit = -1;
    bool m_selectionMode = false;
    int m_selectionPage = -1;
    QPointF m_selectionStart;
    QPoint m_dragFrom;
    std::optional<QPdfSelection> m_selection;
};

}  // namespace kv
