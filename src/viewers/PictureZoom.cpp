/*
 * Helpers for the picture viewer's zoom and Size dialog, in whole percent. initialPictureZoom fits
 * a picture into an area. zoomedIn and zoomedOut step up by a half and down by a third. zoomedSize
 * turns a percent into pixels, and the proportional pair keep the side ratio of a given size.
 */
#include "viewers/PictureZoom.h"

#include <QtMath>

namespace kv {

int initialPictureZoom(QSize picture, QSize area) {
    if (picture.isEmpty() || area.isEmpty())
        return 100;
    if (picture.width() <= area.width() && picture.height() <= area.height())
        return 100;
    const double heightRatio = double(picture.height()) / area.height() * 100;
    const double widthRatio = double(picture.width()) / area.width() * 100;
    // The side that overflows more decides, and one is taken off so the rounded size stays inside:
    // 4000 x 3000 in 800 x 600 gives 20 minus 1, so 19%.
    const int zoom = heightRatio > widthRatio ? qRound(double(area.height()) / picture.height() * 100) - 1
                                              : qRound(double(area.width()) / picture.width() * 100) - 1;
    return std::max(zoom, 1);
}

int zoomedIn(int zoom, QSize picture) {
    // Up by half, in integers: 100, 150, 225.
    const int next = zoom + zoom / 2;
    const QSize size = zoomedSize(picture, next);
    if (qint64(size.width()) * size.height() > kMaxZoomedPixels)
        return zoom;
    return next;
}

int zoomedOut(int zoom) {
    // Down by a third: 225 gives 150, and 150 gives 100.
    const int next = zoom - zoom / 3;
    return next <= 0 ? 1 : next;
}

QSize zoomedSize(QSize picture, int zoom) {
    return QSize(std::max(1, qRound(picture.width() * zoom / 100.0)),
                 std::max(1, qRound(picture.height() * zoom / 100.0)));
}

int proportionalHeight(int width, QSize current) {
    return current.width() > 0 ? qRound(double(width) * current.height() / current.width()) : width;
}

int proportionalWidth(int height, QSize current) {
    return current.height() > 0 ? qRound(double(height) * current.width() / current.height()) : height;
}

}  // namespace kv
