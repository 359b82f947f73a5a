#pragma once
// Dictionaries and thesauri name the 8-bit encoding of their words ("UTF-8", "ISO8859-1",
// "KOI8-R", ...); the engines take and give bytes in it. This converts between those bytes and
// QString. Characters the encoding cannot hold make the conversion fail (an empty optional), so
// that a word is never looked up in a mangled form.

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace kv::spelling {

class TextEncoding {
public:
    // An unknown name falls back to Latin-1, the encoding dictionaries had before they named one.
    explicit TextEncoding(const QByteArray& name);
    ~TextEncoding();
    TextEncoding(const TextEncoding&) = delete;
    TextEncoding& operator=(const TextEncoding&) = delete;

    bool isUtf8() const { return m_kind == Kind::Utf8; }
    std::optional<QByteArray> encode(const QString& text) const;
    QString decode(const QByteArray& bytes) const;

private:
    enum class Kind { Utf8, Latin1, Other };
    struct Converters;
    Kind m_kind = Kind::Latin1;
    std::unique_ptr<Converters> m_converters;  // for Other: one each way
};

}  // namespace kv::spelling
