#pragma once
// What the character, paragraph and row control words do to the state of a group.

#include "rtf/RtfKeywords.h"
#include "rtf/RtfReaderState.h"

#include <QHash>

namespace kv::rtf {

struct RtfFont {
    QString name;
    int codePage = 0;  // 0: the document's
};

// The header tables that formatting words refer to.
struct RtfTables {
    QHash<int, RtfFont> fonts;
    QList<QColor> colors;  // invalid: "automatic"
    int defaultFont = 0;   // \deff; font 0 when the file names none
    int codePage = 1252;
    QColor color(int index) const { return index >= 0 && index < colors.size() ? colors.at(index) : QColor(); }
};

struct Word {
    Kw keyword;
    int param;
    bool hasParam;
    // The value of an on/off word: on unless the parameter is 0.
    bool on() const { return !hasParam || param != 0; }
};

// The plain character state of the document (\plain): default font, 12 points.
void resetCharacter(CharState& chr, const RtfTables& tables);
void setCharacterFont(CharState& chr, int font, const RtfTables& tables);
// True when the word was a character word.
bool applyCharacterWord(CharState& chr, const Word& word, const RtfTables& tables);
// True when the word was a paragraph word (\pard and the words after it).
bool applyParagraphWord(GroupState& group, const Word& word, const RtfTables& tables);
// True when the word was a row or cell definition word.
bool applyRowWord(RowDef& row, GroupState& group, const Word& word);

}  // namespace kv::rtf
