/*
 * Detects the encoding and line ends of plain-text bytes, and turns edited text back into bytes
 * the same way. decodeText tries the byte order marks first, then strict UTF-8, then the system
 * encoding when that is not UTF-8, and finally the table-driven Windows-1252 decoder, which
 * accepts every byte. It records the first line break and normalises all breaks to \n. encodeText
 * restores that line end before encoding with the recorded encoding and mark, and encodingName
 * gives the label shown for it.
 */
#include "viewers/TextDecoding.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

namespace kv {
namespace {

// Windows-1252 at 0x80..0x9F; the other bytes are Latin-1. The five unassigned bytes keep
// their C1 code points, so every byte decodes and encodes back unchanged.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Maps one byte to one UTF-16 unit. Only 0x80..0x9F go through the table; every other byte maps to
// the same code point.
QString decode1252(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
    }
    return text;
}

// Code points below 0x80 and from 0xA0 to 0xFF are their own byte. Anything else is looked up in
// the table by a linear scan, and a miss writes '?'. A character outside the BMP is two surrogate
// units and so becomes two '?'.
QByteArray encode1252(const QString& text) {
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        char byte = '?';
        if (c < 0x80 || (c >= 0xA0 && c < 0x100)) {
            byte = char(c);
        } else {
            for (int k = 0; k < 32; ++k) {
                if (kCp1252High[k] == c) {
                    byte = char(0x80 + k);
                    break;
                }
            }
        }
        out[i] = byte;
    }
    return bytes;
}

bool localeIsUtf8() {
    QStringEncoder system(QStringConverter::System);
    // The system codec's name is compared without case and hyphens, so "UTF-8", "utf8" and "Utf-8"
    // all count.
    return QByteArray(system.name()).toLower().replace('-', "") == "utf8";
}

LineEnd findLineEnd(const QString& text) {
    const qsizetype at = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    // Only the first break decides: \n gives LF, \r\n gives CRLF and a lone \r gives CR. Text with
    // no break at all gives LF.
    if (at < 0 || text[at] == QLatin1Char('\n'))
        return LineEnd::LF;
    // A \r as the last character has nothing after it, so it counts as CR.
    return at + 1 < text.size() && text[at + 1] == QLatin1Char('\n') ? LineEnd::CRLF : LineEnd::CR;
}

}  // namespace

DecodedText decodeText(const QByteArray& bytes) {
    DecodedText result;
    QByteArrayView body(bytes);
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        result.format = {TextEncoding::Utf8, true};
        // The three-byte mark is cut before decoding so that it does not show up as a character.
        result.text = QString::fromUtf8(body.sliced(3));
    } else if (bytes.startsWith("\xFF\xFE")) {
        result.format = {TextEncoding::Utf16LE, true};
        QStringDecoder decoder(QStringConverter::Utf16LE);
        result.text = decoder(body.sliced(2));
    } else if (bytes.startsWith("\xFE\xFF")) {
        result.format = {TextEncoding::Utf16BE, true};
        QStringDecoder decoder(QStringConverter::Utf16BE);
        result.text = decoder(body.sliced(2));
    } else {
        // Stateless means an incomplete sequence at the end counts as an error instead of being
        // held back for a further call.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        result.text = utf8(body);
        result.format = {TextEncoding::Utf8, false};
        // This branch runs only for invalid UTF-8. On a UTF-8 system the locale would decode the
        // same way, so that step is skipped.
        if (utf8.hasError()) {
            bool decoded = false;
            if (!localeIsUtf8()) {
                QStringDecoder local(QStringConverter::System, QStringConverter::Flag::Stateless);
                result.text = local(body);
                // The locale result is kept only if it decoded without error. Otherwise
                // Windows-1252 overwrites both the text and the format.
                decoded = !local.hasError();
                result.format = {TextEncoding::Locale, false};
            }
            if (!decoded) {
                result.text = decode1252(body);
                result.format = {TextEncoding::Windows1252, false};
            }
        }
    }
    result.format.lineEnd = findLineEnd(result.text);
    // One kind of line break inside; the format remembers which to write back.
    if (result.text.contains(QLatin1Char('\r'))) {
        result.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        result.text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    return result;
}

QByteArray encodeText(const QString& text, const TextFormat& format) {
    QString lines = text;
    // Every \n gets the recorded end, so mixed breaks in the source all come back as the kind of
    // the first one.
    if (format.lineEnd == LineEnd::CRLF)
        lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    else if (format.lineEnd == LineEnd::CR)
        lines.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    switch (format.encoding) {
        case TextEncoding::Utf8:
            // For UTF-8 the mark is prepended by hand; for UTF-16 the encoder adds it through
            // WriteBom.
            return (format.byteOrderMark ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + lines.toUtf8();
        case TextEncoding::Utf16LE:
        case TextEncoding::Utf16BE: {
            QStringEncoder encoder(
                format.encoding == TextEncoding::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                format.byteOrderMark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
            return encoder(lines);
        }
        case TextEncoding::Locale: {
            QStringEncoder encoder(QStringConverter::System);
            return encoder(lines);
        }
        case TextEncoding::Windows1252:
            return encode1252(lines);
    }
    // Reached only for a value outside the enum, which is then written as UTF-8.
    return lines.toUtf8();
}

QString encodingName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8:
            return QStringLiteral("UTF-8");
        case TextEncoding::Utf16LE:
            return QStringLiteral("UTF-16LE");
        case TextEncoding::Utf16BE:
            return QStringLiteral("UTF-16BE");
        case TextEncoding::Locale:
            // For the locale, the label is the system codec's actual name.
            return QString::fromLatin1(QStringEncoder(QStringConverter::System).name());
        case TextEncoding::Windows1252:
            return QStringLiteral("Windows-1252");
    }
    return {};
}

}  // namespace kv
