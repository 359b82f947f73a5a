#pragma once
// The zoom rules of the picture viewer: the zoom a picture opens at, the steps of Zoom + and
// Zoom −, the proportional size of the Size dialog, and the cap on the zoomed bitmap.

#include <QSize>

namespace kv {

// The zoomed bitmap never exceeds this many pixels (256 MB at 32 bits a pixel): Zoom + stops
// where the next step would pass it.
inline constexpr qint64 kMaxZoomedPixels = 64LL * 1024 * 1024;

// 100 when the picture fits the area; otherwise the larger ratio decides, minus one, at least 1.
int initialPictureZoom(QSize picture, QSize area);
// Zoom +: zoom + zoom div 2, held where the zoomed bitmap would pass the cap.
int zoomedIn(int zoom, QSize picture);
// Zoom −: zoom − zoom div 3, at least 1.
int zoomedOut(int zoom);
// The picture's size at `zoom` percent, each side rounded, at least 1.
QSize zoomedSize(QSize picture, int zoom);
// The other side that keeps the proportions of `current` when one side becomes `side`.
int proportionalHeight(int width, QSize current);
int proportionalWidth(int height, QSize current);

}  // namespace kv
