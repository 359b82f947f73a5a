// Opening a 20,000 x 20,000 PNG in the picture viewer's decoder: the time, the size it is shown
// at, and the process's peak memory before and after (the picture's pixels alone would be 1.6 GB
// as 32-bit colour). The PNG is written row by row, so making it needs no more than a row either.

#include "viewers/PictureContent.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>

#include <png.h>

#include <cstdio>
#include <vector>

namespace {

long peakRssMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong() / 1024;
    return -1;
}

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

// A diagonal colour ramp, so that the shrunk picture can be told from a flat one.
QByteArray bigPng(int side) {
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(side), png_uint_32(side), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(std::size_t(side) * 3);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            row[std::size_t(x) * 3] = png_byte((x / 80) & 0xff);
            row[std::size_t(x) * 3 + 1] = png_byte((y / 80) & 0xff);
            row[std::size_t(x) * 3 + 2] = 128;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    constexpr int side = 20000;
    QElapsedTimer timer;
    timer.start();
    const QByteArray png = bigPng(side);
    std::printf("PNG %d x %d: %.1f MB, written in %lld ms; peak memory now %ld MB\n", side, side,
                png.size() / 1048576.0, timer.elapsed(), peakRssMb());
    timer.restart();
    const kv::Result<kv::PictureContent> content = kv::decodePictureContent(png);
    if (!content) {
        std::printf("decoding failed: %s\n", qPrintable(content.error().message));
        return 1;
    }
    std::printf("decoded in %lld ms, shown at %d x %d (reduced: %s, cap %lld pixels); peak memory %ld MB\n",
                timer.elapsed(), content->image.width(), content->image.height(), content->reduced ? "yes" : "no",
                static_cast<long long>(kv::kMaxFullPixels), peakRssMb());
    return 0;
}
