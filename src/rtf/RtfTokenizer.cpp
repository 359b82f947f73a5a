/*
 * Splits RTF bytes into tokens one at a time. Each next() call looks at the byte at m_pos and
 * reads a group mark, a control word or symbol through readWord, or a text run through readText,
 * then advances m_pos past what it consumed. Only a pointer into the caller's bytes is kept, so
 * those bytes must outlive the tokenizer. Every read is checked against m_size, and input that
 * ends in the middle of a token raises m_damage instead of failing.
 */
#include "rtf/RtfTokenizer.h"

#include <limits>

namespace kv::rtf {
namespace {

// Control words are at most 32 letters; parameters are signed 16- or 32-bit numbers.
constexpr int kMaxWordLength = 32;
// Digits beyond ten are consumed but not added, which keeps the running value well inside qint64.
constexpr int kMaxParamDigits = 10;

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

RtfTokenizer::RtfTokenizer(const QByteArray& bytes) : m_data(bytes.constData()), m_size(bytes.size()) {}

RtfToken RtfTokenizer::next() {
    RtfToken token;
    while (m_pos < m_size) {
        const char c = m_data[m_pos];
        if (c == '{') {
            ++m_pos;
            token.kind = RtfToken::GroupStart;
            return token;
        }
        if (c == '}') {
            ++m_pos;
            token.kind = RtfToken::GroupEnd;
            return token;
        }
        if (c == '\\') {
            readWord(token);
            return token;
        }
        if (c == '\r' || c == '\n' || c == '\0') {
            ++m_pos;  // line ends in the source carry no meaning
            continue;
        }
        readText(token);
        return token;
    }
    token.kind = RtfToken::End;
    return token;
}

// Tabs and any other bytes, non-ASCII ones included, stay in the run; it ends before the next
// brace, backslash, line end or NUL.
void RtfTokenizer::readText(RtfToken& token) {
    token.kind = RtfToken::Text;
    const qsizetype start = m_pos;
    while (m_pos < m_size) {
        const char c = m_data[m_pos];
        if (c == '{' || c == '}' || c == '\\' || c == '\r' || c == '\n' || c == '\0')
            break;
        ++m_pos;
    }
    token.data = QByteArray(m_data + start, m_pos - start);
}

void RtfTokenizer::readWord(RtfToken& token) {
    ++m_pos;  // the backslash
    // A backslash as the very last byte ends the input.
    if (m_pos >= m_size) {
        ++m_damage;
        token.kind = RtfToken::End;
        return;
    }
    const char c = m_data[m_pos];
    if (!isLetter(c)) {
        ++m_pos;
        if (c == '\'') {
            const int high = m_pos < m_size ? hexDigitValue(m_data[m_pos]) : -1;
            const int low = m_pos + 1 < m_size ? hexDigitValue(m_data[m_pos + 1]) : -1;
            // An incomplete hex byte yields an empty Text token, and only the quote is consumed,
            // so a lone digit after it is read as text next: \'4 at the end gives an empty token,
            // then the text 4.
            if (high < 0 || low < 0) {
                ++m_damage;  // half a hex byte: dropped
                token.kind = RtfToken::Text;
                return;
            }
            m_pos += 2;
            token.kind = RtfToken::Hex;
            token.byte = static_cast<unsigned char>(high * 16 + low);
            return;
        }
        // Any other non-letter after the backslash is a one-character control symbol.
        token.kind = RtfToken::Symbol;
        // A backslash before a line end is a paragraph mark.
        token.symbol = (c == '\r' || c == '\n') ? '\n' : c;
        return;
    }
    token.kind = RtfToken::Word;
    const qsizetype start = m_pos;
    while (m_pos < m_size && isLetter(m_data[m_pos]))
        ++m_pos;
    // All the letters are consumed, but only the first 32 are kept in the name.
    token.word = QByteArray(m_data + start, std::min<qsizetype>(m_pos - start, kMaxWordLength));
    bool negative = false;
    // A minus counts only when a digit follows it; otherwise it is left to be read as text.
    if (m_pos < m_size && m_data[m_pos] == '-' && m_pos + 1 < m_size && isDigit(m_data[m_pos + 1])) {
        negative = true;
        ++m_pos;
    }
    qint64 value = 0;
    int digits = 0;
    while (m_pos < m_size && isDigit(m_data[m_pos])) {
        if (digits < kMaxParamDigits)
            value = value * 10 + (m_data[m_pos] - '0');
        ++digits;
        ++m_pos;
    }
    if (digits > 0) {
        if (negative)
            value = -value;
        // Out-of-range values are clamped. 12345678901 keeps its first ten digits, 1234567890.
        // -99999999999 becomes -9999999999 and then -2147483647. The lowest int is excluded, so
        // the result can be negated without overflow.
        value = std::clamp<qint64>(value, std::numeric_limits<int>::min() + 1, std::numeric_limits<int>::max());
        token.hasParam = true;
        token.param = static_cast<int>(value);
    }
    if (m_pos < m_size && m_data[m_pos] == ' ')
        ++m_pos;  // the delimiting space belongs to the word
    // The delimiting space is consumed before the data, so it is not taken as the first raw byte.
    if (token.word == "bin" && token.hasParam) {
        // Raw bytes follow; a length beyond the end takes what is there.
        const qint64 wanted = std::max(0, token.param);
        const qint64 available = m_size - m_pos;
        if (wanted > available)
            ++m_damage;
        const qsizetype length = static_cast<qsizetype>(std::min(wanted, available));
        token.kind = RtfToken::Binary;
        token.data = QByteArray(m_data + m_pos, length);
        m_pos += length;
    }
}

}  // namespace kv::rtf
