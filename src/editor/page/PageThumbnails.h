#pragma once
// The page-thumbnail panel: a vertical strip of small page pictures with "Page n" under each.
// The owner supplies the page count and a function that draws one page into an image; the
// panel asks for the pages in view only, and only when it is back in the event loop, so a
// document of thousands of pages costs no more than the few thumbnails on screen. Pictures are
// kept until invalidate() (the document changed), which may be called as often as wanted:
// calls between two turns of the event loop render once.
//
// The current page (the caret's) has a highlighted frame; the selection, which the arrow keys
// move, has the focus frame. A click, or Enter on the selection, chooses a page.

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QTimer>

#include <functional>

namespace kv::editor {

class PageThumbnails : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Draws page `page` (1-based) into an image no larger than `maxSize`.
    using RenderPage = std::function<QImage(int page, QSize maxSize)>;

    static constexpr int kMinWidth = 150;

    explicit PageThumbnails(QWidget* parent = nullptr);

    void setRenderer(RenderPage render);
    void setPageCount(int count);
    int pageCount() const { return m_count; }
    // Marks `page` as the current one, selects it and scrolls it into view; emits nothing.
    void setCurrentPage(int page);
    int currentPage() const { return m_current; }
    int selectedPage() const { return m_selected; }
    // The width the panel asks for ("PageScrollWidth"); never below kMinWidth.
    void setPreferredWidth(int px);
    int preferredWidth() const { return m_preferredWidth; }
    // Height over width of a page (A4 portrait at first), which shapes every thumbnail.
    void setPageAspect(double heightOverWidth);
    // Throws away every picture: they are drawn again, those in view first.
    void invalidate();

    // A page's cell (picture and caption) in viewport coordinates; empty for no page.
    QRect pageRect(int page) const;
    // The picture's place inside pageRect().
    QRect thumbnailRect(int page) const;
    // The page under a viewport point, or 0.
    int pageAt(const QPoint& point) const;
    // The first and last page at least partly in view; {0, -1} when none is.
    std::pair<int, int> visiblePages() const;
    // The size asked of the renderer.
    QSize thumbnailSize() const;

    QSize sizeHint() const override;

signals:
    void pageChosen(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Thumbnail {
        QImage image;
        QSize maxSize;
        quint64 generation = 0;
    };

    void retranslate();
    int cellHeight() const;
    int captionHeight() const;
    bool isFresh(int page) const;
    void updateScrollBar();
    void scheduleRender();
    void renderInView();
    void dropFarThumbnails();
    void select(int page);
    void ensureVisible(int page);

    RenderPage m_render;
    int m_count = 0;
    int m_current = 0;
    int m_selected = 0;
    int m_preferredWidth = 180;
    double m_aspect = 297.0 / 210.0;
    quint64 m_generation = 1;
    QHash<int, Thumbnail> m_thumbnails;
    QTimer m_renderTimer;
};

}  // namespace kv::editor
