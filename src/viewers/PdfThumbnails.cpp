/*
 * Keeps one list entry per page, labelled with its number, and leaves drawing to a delegate that
 * asks thumbnail() for each picture as it is painted. thumbnail() renders through the two
 * functions given to the constructor and caches the image by page until refreshPages() or
 * setPageCount() drops it. Choosing a row emits pageChosen. setPageCount() and setCurrentPage()
 * change the row with signals blocked, so following the view never sends the view to a page.
 */
#include "viewers/PdfThumbnails.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace kv {
namespace {

constexpr int kSide = 120;  // the longer side of a picture, in pixels

// Draws each entry's picture on demand, so that only what is seen is rendered.
class ThumbnailDelegate : public QStyledItemDelegate {
public:
    explicit ThumbnailDelegate(PdfThumbnails* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The style draws only the item's background and selection: text and icon are cleared so
        // that the picture and the label can be placed by hand below.
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        plain.text.clear();
        plain.icon = QIcon();
        option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, option.widget);
        const QImage image = m_list->thumbnail(index.row());
        // With the sizeHint below, this area is 128 by 120 pixels. That is (kSide + 16 - 8) wide
        // and (kSide + h + 14 - 8 - h - 6) high, so a picture whose longer side is 120 fits
        // without rescaling.
        const QRect area = option.rect.adjusted(4, 4, -4, -option.fontMetrics.height() - 6);
        QRect target(QPoint(), image.size().scaled(area.size(), Qt::KeepAspectRatio));
        target.moveCenter(area.center());
        // White behind the picture so that transparent parts of a page don't show the selection
        // colour.
        painter->fillRect(target, Qt::white);
        painter->drawImage(target, image);
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawRect(target.adjusted(0, 0, -1, -1));
        painter->setPen(
            option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        // The label sits 2 pixels under the picture's bottom edge, so it follows a short landscape
        // picture up.
        const QRect label(option.rect.left(), target.bottom() + 2, option.rect.width(),
                          option.fontMetrics.height() + 2);
        painter->drawText(label, Qt::AlignHCenter | Qt::AlignTop, index.data().toString());
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return QSize(kSide + 16, kSide + option.fontMetrics.height() + 14);
    }

private:
    PdfThumbnails* m_list;
};

}  // namespace

PdfThumbnails::PdfThumbnails(Render render, PageSize pageSize, QWidget* parent)
    : QListWidget(parent), m_render(std::move(render)), m_pageSize(std::move(pageSize)) {
    setObjectName(QStringLiteral("PdfThumbnails"));
    setItemDelegate(new ThumbnailDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMinimumWidth(kSide + 40);
    setMaximumWidth(2 * kSide);
    // Clearing the list reports row -1, which must not become a page request.
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            emit pageChosen(row);
    });
}

void PdfThumbnails::setPageCount(int count) {
    // Without the blocker, clear() and setCurrentRow(0) would emit pageChosen and move the view
    // while the document is still being set up.
    const QSignalBlocker quiet(this);
    clear();
    m_images.clear();
    for (int page = 0; page < count; ++page)
        addItem(QString::number(page + 1));
    setCurrentRow(count > 0 ? 0 : -1);
}

void PdfThumbnails::refreshPages(int first, int last) {
    // Pages beyond the list are not in the cache, and removing them does nothing.
    for (int page = first; page <= last; ++page)
        m_images.remove(page);
    // Repainting redraws the visible entries, which renders their pictures again through
    // thumbnail().
    viewport()->update();
}

void PdfThumbnails::setCurrentPage(int page) {
    // Leaves the list alone when it already shows the page or the page is out of range. This
    // avoids needless scrolling.
    if (page == currentRow() || page < 0 || page >= count())
        return;
    // The view already shows this page, so pageChosen must not be emitted back to it.
    const QSignalBlocker quiet(this);
    setCurrentRow(page);
    scrollToItem(item(page));
}

QImage PdfThumbnails::thumbnail(int page) {
    auto found = m_images.find(page);
    if (found == m_images.end()) {
        const QSizeF points = m_pageSize(page);
        const double longer = std::max(points.width(), points.height());
        // Scales the longer side to kSide: for a 612 by 792 point page, the scale is 120/792 ≈
        // 0.152, which gives about 93 by 120 pixels. A page with no size caches an empty image and
        // is not rendered.
        found = m_images.insert(page, longer > 0 ? m_render(page, kSide / longer) : QImage());
    }
    return *found;
}

}  // namespace kv
