/*
 * Turns RTF code page and font charset numbers into text decoders. codePageOfCharset maps a
 * \fcharset value to a Windows code page, and encodingName maps a code page to a codec name.
 * RtfDecoders keeps one decoder per code page, made on first use and reset before each run.
 */
#include "rtf/RtfCodePages.h"

namespace kv::rtf {
namespace {

QByteArray encodingName(int codePage) {
    switch (codePage) {
        case 437:
            return "IBM437";
        case 850:
            return "IBM850";
        case 866:
            return "IBM866";
        case 874:
            return "windows-874";
        case 932:
            return "Shift_JIS";
        case 936:
            return "GBK";
        case 949:
            return "windows-949";
        case 950:
            return "Big5";
        case 1361:
            return "windows-1361";
        case 10000:
            return "macintosh";
        case 65001:
            return "UTF-8";
        default:
            // Any code page from 1250 to 1258 is named by pattern, so 1251 gives windows-1251;
            // every other unlisted number reads as windows-1252.
            if (codePage >= 1250 && codePage <= 1258)
                return "windows-" + QByteArray::number(codePage);
            return "windows-1252";
    }
}

}  // namespace

int codePageOfCharset(int charset) {
    switch (charset) {
        case 0:
            return 1252;
        case 77:
            return 10000;
        case 128:
            return 932;
        case 129:
            return 949;
        case 130:
            return 1361;
        case 134:
            return 936;
        case 136:
            return 950;
        case 161:
            return 1253;
        case 162:
            return 1254;
        case 163:
            return 1258;
        case 177:
            return 1255;
        case 178:
            return 1256;
        case 186:
            return 1257;
        case 204:
            return 1251;
        case 222:
            return 874;
        case 238:
            return 1250;
        case 254:
            return 437;
        default:
            // 0 tells the caller to use the document's own code page.
            return 0;
    }
}

QString RtfDecoders::decode(int codePage, const QByteArray& bytes) {
    auto it = m_decoders.find(codePage);
    if (it == m_decoders.end()) {
        auto decoder = std::make_unique<QStringDecoder>(encodingName(codePage).constData());
        // If the platform lacks the codec, windows-1252 and then Latin-1 are tried, so the cached
        // entry falls back rather than staying invalid.
        if (!decoder->isValid())
            decoder = std::make_unique<QStringDecoder>("windows-1252");
        if (!decoder->isValid())
            decoder = std::make_unique<QStringDecoder>(QStringConverter::Latin1);
        it = m_decoders.emplace(codePage, std::move(decoder)).first;
    }
    // Each run is complete in itself: no state carries over between runs.
    QStringDecoder& decoder = *it->second;
    decoder.resetState();
    return decoder.decode(bytes);
}

}  // namespace kv::rtf
