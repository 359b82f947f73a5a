/*
 * Encodes an image as a one-frame GIF89a. gifBytes builds a palette while mapping each pixel to an
 * index. It then writes the header, colour table, optional transparency block and image
 * descriptor. Finally it feeds every index to CodeWriter, which packs the codes into
 * length-prefixed sub-blocks.
 */
#include "exchange/GifImage.h"

#include <QHash>
#include <QList>

namespace kv::exchange {
namespace {

void putWord(QByteArray& out, int value) {
    out += char(value & 0xff);
    out += char((value >> 8) & 0xff);
}

// Codes packed from the lowest bit up, cut into sub-blocks of at most 255 bytes.
class CodeWriter {
public:
    void put(int code, int width) {
        // After each call m_count stays below 8, and codes are at most 9 bits wide, so the 32-bit
        // buffer cannot overflow.
        m_bits |= quint32(code) << m_count;
        m_count += width;
        while (m_count >= 8) {
            m_bytes += char(m_bits & 0xff);
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    QByteArray blocks() {
        // The last partial byte is flushed with zero high bits. A zero-length block ends the data.
        if (m_count > 0)
            m_bytes += char(m_bits & 0xff);
        QByteArray out;
        for (qsizetype at = 0; at < m_bytes.size(); at += 255) {
            const QByteArray block = m_bytes.mid(at, 255);
            out += char(block.size());
            out += block;
        }
        out += char(0);
        return out;
    }

private:
    QByteArray m_bytes;
    quint32 m_bits = 0;
    int m_count = 0;
};

}  // namespace

QByteArray gifBytes(const QImage& source, std::optional<QRgb> transparent) {
    // The alpha byte is masked off everywhere below, so colours are compared by RGB only.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    QList<QRgb> palette;
    QHash<QRgb, int> index;
    if (transparent) {
        // The transparent colour is entered first so that it gets index 0, the index the
        // transparency block names.
        palette.append(*transparent & 0xffffff);
        index.insert(*transparent & 0xffffff, 0);
    }
    QList<int> pixels;
    pixels.reserve(image.width() * image.height());
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb rgb = line[x] & 0xffffff;
            auto found = index.constFind(rgb);
            if (found == index.cend()) {
                // A 257th distinct colour ends the encoding with an empty result.
                if (palette.size() == 256)
                    return {};
                found = index.insert(rgb, int(palette.size()));
                palette.append(rgb);
            }
            pixels.append(*found);
        }
    }
    int bits = 1;
    // This finds the smallest table that holds the palette. Five colours give bits 3 and an
    // 8-entry table, with the last 3 entries padded with black. An empty or one-colour palette
    // still gets bits 1.
    while ((1 << bits) < palette.size())
        ++bits;
    QByteArray out("GIF89a");
    putWord(out, image.width());
    putWord(out, image.height());
    out += char(0x80 | ((bits - 1) << 4) | (bits - 1));
    out += char(0);  // background colour
    out += char(0);  // aspect ratio
    for (int i = 0; i < (1 << bits); ++i) {
        const QRgb rgb = i < palette.size() ? palette[i] : 0;
        out += char(qRed(rgb));
        out += char(qGreen(rgb));
        out += char(qBlue(rgb));
    }
    if (transparent) {
        out += QByteArray::fromHex("21f904");
        out += char(0x01);  // a transparent colour is given
        putWord(out, 0);
        out += char(0);  // its index
        out += char(0);
    }
    out += char(0x2c);
    putWord(out, 0);
    putWord(out, 0);
    putWord(out, image.width());
    putWord(out, image.height());
    out += char(0);
    // LZW without compression: every pixel is its own code, and a clear code comes before the
    // table would grow, so the code width never changes. Tiny pictures lose nothing by it.
    const int minimum = qMax(2, bits);
    // With bits 1, minimum is 2: clear is 4, end of data is 5, codes are 3 bits, and a clear code
    // comes before every 2 pixels. With bits 8, codes are 9 bits and a clear code comes every 254
    // pixels.
    const int clear = 1 << minimum;
    const int width = minimum + 1;
    out += char(minimum);
    CodeWriter codes;
    int run = 0;
    for (int pixel : pixels) {
        if (run == 0)
            codes.put(clear, width);
        codes.put(pixel, width);
        if (++run == clear - 2)
            run = 0;
    }
    codes.put(clear + 1, width);
    out += codes.blocks();
    out += char(0x3b);
    return out;
}

}  // namespace kv::exchange
