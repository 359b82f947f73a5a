#pragma once
// The properties of a whole table as one value: what the Table Properties dialog shows and
// writes back in one undo step.

#include <QColor>
#include <QTextCursor>
#include <QTextFrameFormat>

#include <optional>

namespace kv::editor {

struct TableProperties {
    enum class WidthMode { Automatic, Percent, Pixels };
    enum class Alignment { Left, Center, Right };

    WidthMode widthMode = WidthMode::Percent;
    double width = 100;  // percent of the text width, or pixels; unused when automatic
    Alignment alignment = Alignment::Left;
    double borderWidth = 1;  // 0: no lines
    QTextFrameFormat::BorderStyle borderStyle = QTextFrameFormat::BorderStyle_Solid;
    QColor borderColor;  // invalid: the default grey (kDefaultBorderColor)
    double cellPadding = 3;
    double cellSpacing = 0;
    QColor background;       // invalid: none
    int headerRowCount = 0;  // rows repeated at the top of every page

    bool operator==(const TableProperties&) const = default;
};

inline constexpr double kMaxTableLength = 10000;  // pixels, for widths, borders and spacing

// The properties of the table at the cursor; nullopt outside a table.
std::optional<TableProperties> ReadTableProperties(const QTextCursor& cursor);
// Applies them to the table at the cursor as one undo step; values out of range are brought
// into range (the header row count to the table's rows). False outside a table.
bool WriteTableProperties(QTextCursor& cursor, const TableProperties& properties);

}  // namespace kv::editor
