/*
 * Shrinks a PNG to a target size while libpng reads it from memory one row at a time. Each source
 * pixel is added into the target pixel it falls on, and each target pixel becomes the average of
 * its box. decodeLargePng owns the libpng structures, the output image and the working vectors,
 * and it frees the structures on every exit. decodeRows reads under setjmp, so a libpng error
 * jumps back there and becomes a false return.
 */
#include "viewers/PictureLargePng.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace kv {
namespace {

// Read cursor over the caller's bytes, which must outlive the decode.
struct Source {
    const QByteArray* bytes;
    qsizetype at = 0;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    // png_error does not return: it jumps to the setjmp in decodeRows, so a truncated file stops
    // there instead of reading past the array.
    if (source->at + qsizetype(length) > source->bytes->size())
        png_error(png, "the data ends early");
    std::memcpy(out, source->bytes->constData() + source->at, length);
    source->at += qsizetype(length);
}

// Warnings are dropped; errors still go through libpng's default handler and its jump.
void quietWarning(png_structp, png_const_charp) {}

// The decoding itself, with libpng's error jumps kept inside a function that holds no object
// with a destructor of its own.
bool decodeRows(png_structp png, png_infop info, Source* source, QImage* out, std::vector<png_byte>* row,
                std::vector<quint32>* sums, std::vector<quint32>* counts, const char** error) {
    // Returns nonzero when a later libpng error jumps back here; everything that needs a
    // destructor lives in the caller.
    if (setjmp(png_jmpbuf(png))) {
        *error = "the picture is damaged";
        return false;
    }
    png_set_read_fn(png, source, readFromMemory);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // png_read_row would hand out partial rows before the last pass, and this single pass cannot
    // average those.
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
        *error = "interlaced pictures of this size cannot be read";
        return false;
    }
    // Together these give every colour type four 8-bit bytes per pixel in RGBA order: palette and
    // low-bit grey are expanded, 16 bits are cut to 8, grey becomes RGB, and an opaque 0xFF alpha
    // is added where there was none.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Must follow the transforms, so that the row size below reflects the four-byte layout.
    png_read_update_info(png, info);
    const int tw = out->width(), th = out->height();
    row->resize(png_get_rowbytes(png, info));
    // One RGBA sum and one count per target column, reset after each finished target row.
    sums->assign(size_t(tw) * 4, 0);
    counts->assign(size_t(tw), 0);
    int currentTarget = 0;
    auto flush = [&](int ty) {
        auto* line = reinterpret_cast<QRgb*>(out->scanLine(ty));
        for (int x = 0; x < tw; ++x) {
            // A column that no source pixel reached (a target wider than the source) divides by 1
            // and stays transparent black.
            const quint32 n = std::max<quint32>((*counts)[x], 1);
            const quint32* s = &(*sums)[size_t(x) * 4];
            line[x] = qRgba(int(s[0] / n), int(s[1] / n), int(s[2] / n), int(s[3] / n));
        }
        std::fill(sums->begin(), sums->end(), 0);
        std::fill(counts->begin(), counts->end(), 0);
    };
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(png, row->data(), nullptr);
        // Maps a source row to a target row. With height 20,000 and th 5,000, rows 0 to 3 go to
        // target 0 and rows 4 to 7 to target 1. Multiplying before dividing, in 64 bits, avoids
        // both overflow and drift.
        const int ty = int(quint64(y) * th / height);
        // Rows come in order and ty only grows, so a change means the previous target row is
        // complete.
        if (ty != currentTarget) {
            flush(currentTarget);
            currentTarget = ty;
        }
        const png_byte* p = row->data();
        for (png_uint_32 x = 0; x < width; ++x, p += 4) {
            // The same mapping, for columns.
            const size_t tx = size_t(quint64(x) * tw / width);
            quint32* s = &(*sums)[tx * 4];
            s[0] += p[0], s[1] += p[1], s[2] += p[2], s[3] += p[3];
            ++(*counts)[tx];
        }
    }
    // The last target row is never followed by a change, so it is written here.
    flush(currentTarget);
    return true;
}

}  // namespace

Result<QImage> decodeLargePng(const QByteArray& bytes, QSize size) {
    // An empty target has no column for the pixels to fall into.
    if (size.isEmpty())
        return makeError(InvalidArgument, QStringLiteral("No size to shrink the picture to."));
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, quietWarning);
    if (!png)
        return makeError(Failed, QStringLiteral("The PNG reader could not start."));
    png_infop info = png_create_info_struct(png);
    Source source{&bytes};
    QImage image(size, QImage::Format_ARGB32);
    std::vector<png_byte> row;
    std::vector<quint32> sums, counts;
    const char* error = nullptr;
    // Short-circuit: decodeRows runs only when the info struct and the image exist; the image is
    // null when it cannot be allocated.
    const bool ok = info && !image.isNull() && decodeRows(png, info, &source, &image, &row, &sums, &counts, &error);
    // Runs on success and failure alike; info is passed only when it was created.
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!ok)
        return makeError(InvalidArgument, QString::fromLatin1(error ? error : "the picture cannot be read"));
    return image;
}

}  // namespace kv
