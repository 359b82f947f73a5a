#pragma once
// The view and page settings a note carries in its document properties ("ViewMode",
// "ZoomMode", "ZoomPercent", "PageFormat" and the "PageNo..." group), how they are read back
// with their defaults, and the fixed tables the page view applies for each view mode.

#include <QString>

#include <initializer_list>
#include <optional>

namespace kv::editor {

struct NoteDocument;

enum class ViewMode { Normal = 0, Web = 1, Pages = 2, Preview = 3 };
enum class ZoomMode { FullPage = 0, PageWidth = 1, Custom = 2 };

inline constexpr int kMinZoomPercent = 10;
inline constexpr int kMaxZoomPercent = 500;

// Missing, unreadable or unknown values give Normal.
ViewMode ReadViewMode(const NoteDocument& note);
void WriteViewMode(NoteDocument& note, ViewMode mode);
// Missing, unreadable or unknown values give Custom.
ZoomMode ReadZoomMode(const NoteDocument& note);
// Missing, unreadable or not positive: 100; else kept within 10..500.
int ReadZoomPercent(const NoteDocument& note);
// Writes "ZoomMode" and, for a custom zoom, "ZoomPercent".
void WriteZoom(NoteDocument& note, ZoomMode mode, int percent);
// Missing, unreadable or out of the list: 7 (A4).
int ReadPageFormat(const NoteDocument& note);
void WritePageFormat(NoteDocument& note, int index);

// The zoom box's text as a percentage: the last character (the "%") is dropped and the rest
// read as an integer; empty, unreadable and 0 give 100.
int ZoomPercentFromText(const QString& text);
QString ZoomText(double percent);

// The page-number properties with their defaults.
struct PageNumbers {
    bool visible = true;
    int first = 1;       // first page that shows a number
    int fromNumber = 1;  // the number shown on that page
    int hAlign = 1;      // 0 left, 1 centre, 2 right
    int vAlign = 1;      // 0 top, 1 bottom
    QString fontName = QStringLiteral("Tahoma");
    int fontSize = 8;
    bool bold = true, italic = false, underline = false, strikeOut = false;

    // The number page `page` (1-based) shows, or nothing before the first numbered page or
    // while numbers are hidden.
    std::optional<int> numberOfPage(int page) const;

    bool operator==(const PageNumbers&) const = default;
};

PageNumbers ReadPageNumbers(const NoteDocument& note);
void WritePageNumbers(NoteDocument& note, const PageNumbers& numbers);

// What the page view applies for one view mode, in this order.
struct ViewModeSettings {
    bool preview;              // preview (read-only pages) instead of editing
    bool customFormat;         // the page follows the window instead of "PageFormat"
    bool autoWidth;            // page width follows the window
    bool pageFrame;            // a solid frame around each page
    bool workspaceBackground;  // application workspace colour around the pages, else white
    int boundLeftRight;        // gap left and right of the page, pixels
    int minPageBreakHeight, maxPageBreakHeight;
    bool showScrollHint;
    bool centred;  // pages centred horizontally and vertically, else left/top
    int maxPageColCount;
    bool pageViewMode;  // the text is cut into pages
    bool formatBoxEnabled;
    bool fitCommandsEnabled;  // Full page and Page width (unchecked while disabled)
};

ViewModeSettings ViewModeSettingsOf(ViewMode mode);

// The ruler button's cycle: none -> horizontal only -> both -> vertical only -> none.
struct Rulers {
    bool horizontal = true, vertical = true;
    bool operator==(const Rulers&) const = default;
};
Rulers NextRulers(Rulers current);

// A status-bar pattern with its "%d" places filled in order ("Page %d of %d", {3, 7}).
QString FillNumbers(QString pattern, std::initializer_list<int> numbers);

// A caret position for the status bar: two decimals, trailing zeros trimmed, with the decimal
// separator of the default locale (the user's language).
QString PositionText(double value);

}  // namespace kv::editor
