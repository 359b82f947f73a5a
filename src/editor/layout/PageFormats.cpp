/*
 * Holds the page formats a document names by index, each with its portrait size in millimetres,
 * and turns their table names into words for display. The index is what a caller stores.
 * PageFormatName and PageFormatSizeMm look it up after a range check, falling back to an empty
 * name or to the default format's size. PageFormatDisplayNames lists the display names in index
 * order, so a list row equals a format index. Entry 0, "Custom", carries the same size as A4.
 */
#include "editor/layout/PageFormats.h"

#include <array>

namespace kv::editor {

namespace {

struct Format {
    const char* name;
    double width, height;  // millimetres, portrait
};

// Converts inches to millimetres at compile time, so imperial sizes are multiples of 25.4: in(8.5)
// is 215.9.
constexpr double in(double inches) {
    return inches * 25.4;
}

// std::array of kPageFormatCount fixes the table length, so an initializer with more entries fails
// to compile. Names are written without spaces; PageFormatDisplayName splits them into words.
constexpr std::array<Format, kPageFormatCount> kFormats{{
    {"Custom", 210, 297},
    {"4A0", 1682, 2378},
    {"2A0", 1189, 1682},
    {"A0", 841, 1189},
    {"A1", 594, 841},
    {"A2", 420, 594},
    {"A3", 297, 420},
    {"A4", 210, 297},
    {"A5", 148, 210},
    {"A6", 105, 148},
    {"A7", 74, 105},
    {"A8", 52, 74},
    {"A9", 37, 52},
    {"A10", 26, 37},
    {"B0", 1000, 1414},
    {"B1", 707, 1000},
    {"B2", 500, 707},
    {"B3", 353, 500},
    {"B4", 250, 353},
    {"B5", 176, 250},
    {"B6", 125, 176},
    {"B7", 88, 125},
    {"B8", 62, 88},
    {"B9", 44, 62},
    {"B10", 31, 44},
    {"C0", 917, 1297},
    {"C1", 648, 917},
    {"C2", 458, 648},
    {"C3", 324, 458},
    {"C4", 229, 324},
    {"C5", 162, 229},
    {"C6", 114, 162},
    {"C7", 81, 114},
    {"C8", 57, 81},
    {"C9", 40, 57},
    {"C10", 28, 40},
    {"Letter", in(8.5), in(11)},
    {"Legal", in(8.5), in(14)},
    {"Ledger", in(17), in(11)},
    {"Tabloid", in(11), in(17)},
    {"Statement", in(5.5), in(8.5)},
    {"Quarto", 215, 275},
    {"Foolscap", in(8), in(13)},
    {"Folio", 210, 330},
    {"Executive", in(7.25), in(10.5)},
    {"Monarch", in(3.875), in(7.5)},
    {"GovernmentLetter", in(8), in(10.5)},
    {"Post", in(15.5), in(19.25)},
    {"Crown", in(15), in(20)},
    {"LargePost", in(16.5), in(21)},
    {"Demy", in(17.5), in(22.5)},
    {"Medium", in(18), in(23)},
    {"Royal", in(20), in(25)},
    {"Elephant", in(23), in(28)},
    {"DoubleDemy", in(22.5), in(35)},
    {"QuadDemy", in(35), in(45)},
    {"IndexCard3_5", in(3), in(5)},
    {"IndexCard4_6", in(4), in(6)},
    {"IndexCard5_8", in(5), in(8)},
    {"InternationalBusinessCard", 53.98, 85.6},
    {"USBusinessCard", in(2), in(3.5)},
    {"Emperor", in(48), in(72)},
    {"Antiquarian", in(31), in(53)},
    {"GrandEagle", in(28.75), in(42)},
    {"DoubleElephant", in(26.75), in(40)},
    {"Atlas", in(26), in(34)},
    {"Colombier", in(23.5), in(34.5)},
    {"Imperial", in(22), in(30)},
    {"DoubleLargePost", in(21), in(33)},
    {"Princess", in(21.5), in(28)},
    {"Cartridge", in(21), in(26)},
    {"Sheet", in(19.5), in(23.5)},
    {"HalfPost", in(14.5), in(18.5)},
    {"DoublePost", in(19), in(30.5)},
    {"SuperRoyal", in(19.25), in(27)},
    {"CopyDraught", in(16), in(20)},
    {"PinchedPost", in(14.75), in(18.5)},
    {"SmallFoolscap", in(13.25), in(16.5)},
    {"Brief", in(13.5), in(16)},
    {"Pott", in(12.5), in(15)},
    {"PA0", 840, 1120},
    {"PA1", 560, 840},
    {"PA2", 420, 560},
    {"PA3", 280, 420},
    {"PA4", 210, 280},
    {"PA5", 140, 210},
    {"PA6", 105, 140},
    {"PA7", 70, 105},
    {"PA8", 52, 70},
    {"PA9", 35, 52},
    {"PA10", 26, 35},
    {"F4", 210, 330},
    {"A0a", 880, 1230},
    {"JISB0", 1030, 1456},
    {"JISB1", 728, 1030},
    {"JISB2", 515, 728},
    {"JISB3", 364, 515},
    {"JISB4", 257, 364},
    {"JISB5", 182, 257},
    {"JISB6", 128, 182},
    {"JISB7", 91, 128},
    {"JISB8", 64, 91},
    {"JISB9", 45, 64},
    {"JISB10", 32, 45},
    {"JISB11", 22, 32},
    {"JISB12", 16, 22},
    {"ANSI_A", in(8.5), in(11)},
    {"ANSI_B", in(11), in(17)},
    {"ANSI_C", in(17), in(22)},
    {"ANSI_D", in(22), in(34)},
    {"ANSI_E", in(34), in(44)},
    {"Arch_A", in(9), in(12)},
    {"Arch_B", in(12), in(18)},
    {"Arch_C", in(18), in(24)},
    {"Arch_D", in(24), in(36)},
    {"Arch_E", in(36), in(48)},
    {"Arch_E1", in(30), in(42)},
}};

// The one range check shared by both lookups.
bool inRange(int index) {
    return index >= 0 && index < kPageFormatCount;
}

}  // namespace

QString PageFormatName(int index) {
    // An unknown index gives an empty name instead of reading past the table.
    return inRange(index) ? QString::fromLatin1(kFormats[std::size_t(index)].name) : QString();
}

QSizeF PageFormatSizeMm(int index) {
    // An out-of-range index gives the size of kDefaultPageFormat, so a bad stored index still
    // yields a page size.
    const Format& f = kFormats[std::size_t(inRange(index) ? index : kDefaultPageFormat)];
    return {f.width, f.height};
}

QString PageFormatDisplayName(const QString& name) {
    QString words;
    // The reserve leaves room for a few inserted spaces; more spaces just grow the string.
    words.reserve(name.size() + 4);
    for (QChar c : name) {
        if (c == u'_')
            c = u' ';
        // A space goes before a capital that follows anything other than a space or another
        // capital. "GovernmentLetter" becomes "Government Letter", "ANSI_A" becomes "ANSI A", and
        // "JISB5" stays whole.
        if (c.isUpper() && !words.isEmpty() && words.back() != u' ' && !words.back().isUpper())
            words += u' ';
        words += c;
    }
    return words;
}

QStringList PageFormatDisplayNames() {
    QStringList names;
    names.reserve(kPageFormatCount);
    // One name per index, in order, so row i of the list is format i.
    for (int i = 0; i < kPageFormatCount; ++i)
        names << PageFormatDisplayName(PageFormatName(i));
    return names;
}

}  // namespace kv::editor
