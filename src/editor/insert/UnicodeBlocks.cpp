/*
 * Holds the fixed block table the Symbol dialog lists, and the helpers that map a code point to a
 * block, test whether it can be inserted, and turn it into and out of "U+" text.
 * parseCharacterCode applies the same insertable test that chooseCodePoint uses.
 */
#include "editor/insert/UnicodeBlocks.h"

#include <QChar>

namespace kv::editor {

namespace {
// Ranges are inclusive. The order is the order of the block box, and entry 0 overlaps all the
// others.
constexpr UnicodeBlock kBlocks[] = {
    {"All", 0x0020, 0x1FFFF},
    {"Basic Latin", 0x0020, 0x007F},
    {"Latin-1 Supplement", 0x00A0, 0x00FF},
    {"Latin Extended-A", 0x0100, 0x017F},
    {"Latin Extended-B", 0x0180, 0x024F},
    {"Greek", 0x0370, 0x03FF},
    {"Cyrillic", 0x0400, 0x04FF},
    {"General Punctuation", 0x2000, 0x206F},
    {"Currency Symbols", 0x20A0, 0x20CF},
    {"Letterlike Symbols", 0x2100, 0x214F},
    {"Number Forms", 0x2150, 0x218F},
    {"Arrows", 0x2190, 0x21FF},
    {"Mathematical Operators", 0x2200, 0x22FF},
    {"Box Drawing", 0x2500, 0x257F},
    {"Block Elements", 0x2580, 0x259F},
    {"Geometric Shapes", 0x25A0, 0x25FF},
    {"Miscellaneous Symbols", 0x2600, 0x26FF},
    {"Dingbats", 0x2700, 0x27BF},
};
}  // namespace

std::span<const UnicodeBlock> unicodeBlocks() {
    return kBlocks;
}

int unicodeBlockOf(char32_t codePoint) {
    // The loop starts at 1, so "All", which covers every other range, is the answer only when
    // nothing else matches.
    for (int i = 1; i < int(std::size(kBlocks)); ++i)
        if (codePoint >= kBlocks[i].first && codePoint <= kBlocks[i].last)
            return i;
    return 0;
}

bool isInsertableCharacter(char32_t codePoint) {
    // Values past the last Unicode code point are refused before QChar::category sees them.
    if (codePoint > 0x10FFFF)
        return false;
    switch (QChar::category(codePoint)) {
        case QChar::Other_Control:
        case QChar::Other_Surrogate:
        case QChar::Other_NotAssigned:
            return false;
        default:
            return true;
    }
}

QString characterCodeText(char32_t codePoint) {
    // The code is zero-padded to at least four digits and then upper-cased: 0xa9 gives "U+00A9",
    // and 0x1f600 gives "U+1F600".
    return QStringLiteral("U+%1").arg(uint(codePoint), 4, 16, QLatin1Char('0')).toUpper();
}

std::optional<char32_t> parseCharacterCode(const QString& text) {
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1String("U+"), Qt::CaseInsensitive))
        digits = digits.mid(2);
    // After an optional "U+", one to six hex digits are allowed: "U+1F600" passes, "1234567" does
    // not.
    if (digits.isEmpty() || digits.size() > 6)
        return std::nullopt;
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    if (!ok || !isInsertableCharacter(value))
        return std::nullopt;
    return char32_t(value);
}

}  // namespace kv::editor
