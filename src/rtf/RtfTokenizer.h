#pragma once
// Splits RTF bytes into groups, control words, control symbols, text runs, hex bytes and binary
// data. It never reads past the end: a truncated control word, hex byte or binary run ends where
// the input ends and is counted as damage, so the reader can still build what came before.

#include <QByteArray>

namespace kv::rtf {

// The value of a hexadecimal digit, -1 for any other character.
int hexDigitValue(char c);

struct RtfToken {
    enum Kind { End, GroupStart, GroupEnd, Word, Symbol, Text, Hex, Binary };
    Kind kind = End;
    QByteArray word;  // control word name
    int param = 0;    // its numeric parameter, clamped to the int range
    bool hasParam = false;
    char symbol = 0;         // control symbol character
    QByteArray data;         // text bytes or binary data
    unsigned char byte = 0;  // value of a hex byte
};

class RtfTokenizer {
public:
    explicit RtfTokenizer(const QByteArray& bytes);

    RtfToken next();
    qsizetype position() const { return m_pos; }
    // Damage noticed so far: half a hex byte, a binary run cut off, a word cut off.
    int damage() const { return m_damage; }

private:
    void readWord(RtfToken& token);
    void readText(RtfToken& token);

    const char* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    int m_damage = 0;
};

}  // namespace kv::rtf
