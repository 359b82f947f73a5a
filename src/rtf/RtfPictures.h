#pragma once
// Pictures of RTF (\pict): the blip's data in hex or binary form, its kind and its sizes.
// PNG, JPEG and device-independent bitmaps are decoded; metafiles and anything else that does
// not decode are shown as a placeholder of the picture's size.

#include <QByteArray>
#include <QImage>
#include <QSizeF>

namespace kv::rtf {

struct PictureData {
    QByteArray format;                  // "png", "jpeg", "wmf", "emf", "bmp" or empty
    int width = 0, height = 0;          // \picw, \pich (pixels for bitmaps, 0.01 mm for metafiles)
    int goalWidth = 0, goalHeight = 0;  // \picwgoal, \pichgoal (twips)
    int scaleX = 100, scaleY = 100;     // \picscalex, \picscaley (percent)
    QByteArray data;
    int halfByte = -1;  // a hex digit waiting for its partner

    void addHex(const QByteArray& text);
    void addBinary(const QByteArray& bytes) { data += bytes; }
};

struct DecodedPicture {
    QImage image;
    QSizeF size;  // shown size in document pixels
    bool decoded = false;
};

DecodedPicture decodePicture(const PictureData& picture);

// A grey box with a frame, for pictures that cannot be shown.
QImage placeholderImage(QSize size);

}  // namespace kv::rtf
