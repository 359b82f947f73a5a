#pragma once
// Code pages of RTF text: the document's \ansicpg and the fonts' \fcharset name the single- or
// double-byte encoding that \'hh bytes and plain text are in.

#include <QString>
#include <QStringDecoder>

#include <map>
#include <memory>

namespace kv::rtf {

// The Windows code page a font character set stands for; 0 for "the document's".
int codePageOfCharset(int charset);

class RtfDecoders {
public:
    // Turns bytes of `codePage` into text; an unknown code page reads as Windows-1252.
    QString decode(int codePage, const QByteArray& bytes);

private:
    std::map<int, std::unique_ptr<QStringDecoder>> m_decoders;
};

}  // namespace kv::rtf
