#pragma once
// The state a group of an RTF file carries: where its text goes (the destination) and the
// character, paragraph and cell properties in force. A group starts with its parent's state and
// its changes end with it.

#include <QColor>
#include <QList>
#include <QTextBlockFormat>
#include <QTextCharFormat>

namespace kv::rtf {

enum class Destination {
    Body,  // text of the document, a header, a footer or a field result
    Skip,  // unknown or unwanted: everything inside is ignored
    FontTable,
    ColorTable,
    ListTable,
    ListOverrideTable,
    Picture,
    FieldInstruction,
    BookmarkStart,
    Object,         // an embedded object: only its \result shows
    OldListProps,   // \pn: the paragraph's numbering in the old form
    ListLevelText,  // the bullet or number text of a list level
};

// Border being described by the \brdr... words that follow a side word.
enum class BorderTarget { None, Paragraph, CellTop, CellLeft, CellBottom, CellRight };

struct BorderDef {
    bool on = false;
    int width = 15;  // twips
    int color = -1;  // colour table index, -1 automatic
};

struct CellDef {
    int right = 0;                              // \cellx: right edge in twips from the row's left edge
    bool mergeFirst = false, merged = false;    // horizontal
    bool vMergeFirst = false, vMerged = false;  // vertical
    int shading = -1;                           // colour index
    int verticalAlign = 0;                      // 0 top, 1 centre, 2 bottom
    BorderDef top, left, bottom, right_;
};

struct RowDef {
    QList<CellDef> cells;
    int left = 0;     // \trleft
    int gap = 0;      // \trgaph
    CellDef pending;  // properties of the cell whose \cellx has not come yet
};

struct CharState {
    QTextCharFormat format;
    int font = -1;        // font table index
    int codePage = 0;     // 0: the document's
    int unicodeSkip = 1;  // \uc
};

struct ParaState {
    QTextBlockFormat format;
    bool inTable = false;
    int list = 0;   // \ls
    int level = 0;  // \ilvl
    // The old numbering form (\pn): style index of QTextListFormat, 0 when none.
    int oldListStyle = 0;
    int oldListLevel = 1;
    QList<QTextOption::Tab> tabs;
    QTextOption::TabType nextTabType = QTextOption::LeftTab;
    int borderSides = 0;
    BorderDef border;
};

struct GroupState {
    Destination destination = Destination::Body;
    CharState chr;
    ParaState para;
    BorderTarget borderTarget = BorderTarget::None;
    int field = -1;  // index of the field this group belongs to
    bool fieldResult = false;
    bool sinkOwner = false;  // this group started a header or footer
};

}  // namespace kv::rtf
