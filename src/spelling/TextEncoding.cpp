/*
 * Converts between QString and a dictionary's named 8-bit encoding. UTF-8 and Latin-1 are
 * converted by Qt directly. Any other name uses a pair of iconv handles opened in the constructor,
 * one for each direction. When iconv is missing at build time or either handle fails to open, the
 * encoding stays Latin-1. Every use of the handles holds their mutex.
 */
#include "spelling/TextEncoding.h"

#include <QMutex>

#if __has_include(<iconv.h>)
#include <iconv.h>
#define KV_HAVE_ICONV 1
#endif

#include <cerrno>

namespace kv::spelling {

#ifdef KV_HAVE_ICONV
namespace {

// Runs one conversion to its end; nullopt when the input holds what the target cannot.
std::optional<QByteArray> convert(iconv_t cd, const QByteArray& in) {
    // Resets the handle's shift state, so an earlier conversion cannot affect this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // The output allows 4 bytes per input byte plus 16. Any iconv error, such as an unconvertible
    // character, gives nullopt.
    QByteArray out(in.size() * 4 + 16, Qt::Uninitialized);
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = size_t(in.size());
    char* dst = out.data();
    size_t dstLeft = size_t(out.size());
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1))
        return std::nullopt;
    out.truncate(out.size() - qsizetype(dstLeft));
    return out;
}

}  // namespace

struct TextEncoding::Converters {
    iconv_t toBytes = iconv_t(-1);
    iconv_t fromBytes = iconv_t(-1);
    QMutex mutex;  // an iconv handle keeps state between calls
    ~Converters() {
        if (toBytes != iconv_t(-1))
            iconv_close(toBytes);
        if (fromBytes != iconv_t(-1))
            iconv_close(fromBytes);
    }
};
#else
struct TextEncoding::Converters {};
#endif

TextEncoding::TextEncoding(const QByteArray& name) {
    // Names are compared trimmed and upper-cased, so " utf8" selects UTF-8. Empty and Latin-1
    // names keep the default without touching iconv.
    const QByteArray upper = name.trimmed().toUpper();
    if (upper == "UTF-8" || upper == "UTF8") {
        m_kind = Kind::Utf8;
        return;
    }
    if (upper.isEmpty() || upper == "ISO8859-1" || upper == "ISO-8859-1" || upper == "LATIN1")
        return;
#ifdef KV_HAVE_ICONV
    // Dictionaries write "ISO8859-15" where iconv knows "ISO-8859-15".
    QByteArray iconvName = upper;
    // "ISO8859-15" becomes "ISO-8859-15".
    if (iconvName.startsWith("ISO8859"))
        iconvName.insert(3, '-');
    auto converters = std::make_unique<Converters>();
    converters->toBytes = iconv_open(iconvName.constData(), "UTF-8");
    converters->fromBytes = iconv_open("UTF-8", iconvName.constData());
    // Both directions must open; otherwise the converters are destroyed, closing whichever handle
    // did open, and the kind stays Latin-1.
    if (converters->toBytes != iconv_t(-1) && converters->fromBytes != iconv_t(-1)) {
        m_kind = Kind::Other;
        m_converters = std::move(converters);
    }
#endif
}

TextEncoding::~TextEncoding() = default;

std::optional<QByteArray> TextEncoding::encode(const QString& text) const {
    switch (m_kind) {
        case Kind::Utf8:
            return text.toUtf8();
        case Kind::Latin1:
            // Any code unit above 0xff has no Latin-1 byte, so the whole text fails.
            for (QChar ch : text)
                if (ch.unicode() > 0xff)
                    return std::nullopt;
            return text.toLatin1();
        case Kind::Other:
#ifdef KV_HAVE_ICONV
        {
            QMutexLocker lock(&m_converters->mutex);
            // iconv reads the text as UTF-8.
            return convert(m_converters->toBytes, text.toUtf8());
        }
#endif
        break;
    }
    return std::nullopt;
}

QString TextEncoding::decode(const QByteArray& bytes) const {
    switch (m_kind) {
        case Kind::Utf8:
            return QString::fromUtf8(bytes);
        case Kind::Latin1:
            return QString::fromLatin1(bytes);
        case Kind::Other:
#ifdef KV_HAVE_ICONV
        {
            QMutexLocker lock(&m_converters->mutex);
            if (std::optional<QByteArray> utf8 = convert(m_converters->fromBytes, bytes))
                return QString::fromUtf8(*utf8);
        }
#endif
        break;
    }
    // A failed conversion falls back to reading the bytes as Latin-1, so decode always returns
    // text.
    return QString::fromLatin1(bytes);
}

}  // namespace kv::spelling
