#pragma once
// Reading and writing plain-text files the way they came: the encoding is found from a byte
// order mark, else valid UTF-8, else the locale's encoding, else Windows-1252; the line ends
// are those of the first line break. Saving writes the text back in the same encoding, with the
// same mark and the same line ends.

#include <QByteArray>
#include <QString>

namespace kv {

enum class TextEncoding { Utf8, Utf16LE, Utf16BE, Locale, Windows1252 };
enum class LineEnd { LF, CRLF, CR };

struct TextFormat {
    TextEncoding encoding = TextEncoding::Utf8;
    bool byteOrderMark = false;
    LineEnd lineEnd = LineEnd::LF;
};

struct DecodedText {
    QString text;  // lines joined by "\n"
    TextFormat format;
};

DecodedText decodeText(const QByteArray& bytes);
// Characters that the encoding cannot hold become "?" (Windows-1252, the locale's encoding).
QByteArray encodeText(const QString& text, const TextFormat& format);
QString encodingName(TextEncoding encoding);

}  // namespace kv
