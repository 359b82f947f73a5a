#pragma once
// The side list of page pictures beside the PDF pages: one small picture per page, drawn when
// it first comes into sight (a long document is not rendered whole), turned as the page is
// shown. Clicking a picture goes to its page.

#include <QListWidget>

#include <functional>

namespace kv {

class PdfThumbnails : public QListWidget {
    Q_OBJECT
public:
    // `render` draws page n (from 0) at a given scale in pixels per point, as it is shown.
    using Render = std::function<QImage(int page, double scale)>;
    using PageSize = std::function<QSizeF(int page)>;
    PdfThumbnails(Render render, PageSize pageSize, QWidget* parent = nullptr);

    // One entry per page; pictures are drawn later, as they are seen.
    void setPageCount(int count);
    // Pictures of these pages are drawn anew (after a page was turned).
    void refreshPages(int first, int last);
    void setCurrentPage(int page);
    // The picture of a page, drawn now if it was not yet.
    QImage thumbnail(int page);

signals:
    void pageChosen(int page);

private:
    Render m_render;
    PageSize m_pageSize;
    QHash<int, QImage> m_images;
};

}  // namespace kv
