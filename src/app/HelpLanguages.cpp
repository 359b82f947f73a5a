/*
 * Maps a language-list name to its language code, and a language code to the id of that language's
 * top-level folder in the help file. Both lookups scan small constant tables in order and fall
 * back to English (code 9, folder 145) when nothing matches.
 */
#include "app/HelpLanguages.h"

#include <utility>

namespace kv::helpfile {
namespace {
struct NamedCode {
    const char* name;  // UTF-8, as the language list names it
    int code;
};
// Names are compared exactly, letter case included, after UTF-8 decoding.
constexpr NamedCode codes[] = {
    {"English (US)", 9},
    {"Russian", 25},
    {"Svenska", 29},
    {"Norsk (Bokm\xc3\xa5l)", 20},
    {"German", 7},
    {"Italian", 16},
    {"Francais", 12},
    {"Portuguese (Portuguese)", 22},
    {"Czech", 5},
    {"Dutch (NL)", 19},
    {"Slovak", 27},
    {"Farsi", 41},
    {"Lithuanian", 39},
    {"Spanish", 10},
    {"Ukrainian", 34},
    {"Turkish", 31},
    {"Byelorussian", 35},
    {"Chinese (Simplified)", 516},
    {"Hungarian", 14},
    {"Polish", 21},
    {"Chinese (Big5)", 260},
    {"Romanian", 24},
    {"Finnish", 11},
    {"Bulgarian", 2},
    {"Hindi", 57},
    {"Thai", 30},
    {"Catalan", 3},
};

// Keyed by the codes of the table above.
constexpr std::pair<int, qint64> folders[] = {
    {9, 145},  {7, 207},  {25, 243},  {29, 278}, {20, 313},  {16, 348}, {12, 383},  {22, 1332}, {5, 453},
    {19, 488}, {27, 523}, {41, 558},  {39, 593}, {10, 628},  {34, 663}, {31, 698},  {35, 733},  {516, 768},
    {14, 803}, {21, 838}, {260, 873}, {24, 908}, {11, 1157}, {2, 1192}, {57, 1227}, {30, 1262}, {3, 1297},
};
constexpr qint64 englishFolder = 145;
}  // namespace

int languageCode(const QString& languageName) {
    for (const NamedCode& entry : codes)
        if (languageName == QString::fromUtf8(entry.name))
            return entry.code;
    // Any name missing from the table gets English.
    return 9;
}

qint64 firstLevelId(int languageCode) {
    for (const auto& [code, id] : folders)
        if (code == languageCode)
            return id;
    // Any code missing from the table gets the English folder.
    return englishFolder;
}

}  // namespace kv::helpfile
