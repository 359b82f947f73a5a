// The view and page settings a note carries: reading with defaults, writing, the page-format
// list, the page-number rule and the per-mode view table.

#include "editor/layout/PageFormats.h"
#include "editor/layout/PageGeometry.h"
#include "editor/layout/ViewSettings.h"
#include "editor/note/NoteDocument.h"

#include <gtest/gtest.h>

using namespace kv::editor;

namespace {

// A null value leaves the property unset, which the cases use for a missing setting; any other
// value, even an empty one, is set as given.
NoteDocument withProperty(const char* name, const char* value) {
    NoteDocument note;
    if (value)
        note.setProperty(QString::fromLatin1(name), QString::fromLatin1(value));
    return note;
}

}  // namespace

// Each string is read as all four settings at once. View modes 0 to 3 are Normal, Web, Pages and
// Preview; zoom modes 0 and 1 are FullPage and PageWidth, and the other values here read as
// Custom. A positive percentage is clamped to 10..500 ("7" gives 10, "900" gives 500), while zero,
// negatives and non-numbers give 100. Formats 0 to 116 are kept, and 117 or more falls back to 7.
TEST(ViewSettings, ReadingFallsBackToTheDefaults) {
    const struct {
        const char* value;
        ViewMode view;
        ZoomMode zoom;
        int percent;
        int format;
    } cases[] = {
        {nullptr, ViewMode::Normal, ZoomMode::Custom, 100, 7}, {"", ViewMode::Normal, ZoomMode::Custom, 100, 7},
        {"abc", ViewMode::Normal, ZoomMode::Custom, 100, 7},   {"7", ViewMode::Normal, ZoomMode::Custom, 10, 7},
        {"-1", ViewMode::Normal, ZoomMode::Custom, 100, 7},    {"0", ViewMode::Normal, ZoomMode::FullPage, 100, 0},
        {"1", ViewMode::Web, ZoomMode::PageWidth, 10, 1},      {"2", ViewMode::Pages, ZoomMode::Custom, 10, 2},
        {"3", ViewMode::Preview, ZoomMode::Custom, 10, 3},     {"150", ViewMode::Normal, ZoomMode::Custom, 150, 7},
        {"116", ViewMode::Normal, ZoomMode::Custom, 116, 116}, {"117", ViewMode::Normal, ZoomMode::Custom, 117, 7},
        {"900", ViewMode::Normal, ZoomMode::Custom, 500, 7},
    };
    for (const auto& c : cases) {
        // Names the case, with "(missing)" when no property is set.
        SCOPED_TRACE(c.value ? c.value : "(missing)");
        EXPECT_EQ(ReadViewMode(withProperty("ViewMode", c.value)), c.view);
        EXPECT_EQ(ReadZoomMode(withProperty("ZoomMode", c.value)), c.zoom);
        EXPECT_EQ(ReadZoomPercent(withProperty("ZoomPercent", c.value)), c.percent);
        EXPECT_EQ(ReadPageFormat(withProperty("PageFormat", c.value)), c.format);
    }
}

TEST(ViewSettings, WritingReadsBackAndSurvivesSaving) {
    NoteDocument note;
    WriteViewMode(note, ViewMode::Pages);
    WriteZoom(note, ZoomMode::Custom, 150);
    WritePageFormat(note, 36);
    // Custom is stored as zoom mode "2", and values are stored as decimal text.
    EXPECT_EQ(note.property("ZoomMode"), "2");
    EXPECT_EQ(note.property("ZoomPercent"), "150");

    // A round trip through saving and loading keeps all three settings.
    const auto loaded = LoadNoteDocument(SaveNoteDocument(note));
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(ReadViewMode(*loaded), ViewMode::Pages);
    EXPECT_EQ(ReadZoomPercent(*loaded), 150);
    EXPECT_EQ(ReadPageFormat(*loaded), 36);

    // A fit mode keeps the last custom percentage.
    WriteZoom(note, ZoomMode::FullPage, 40);
    EXPECT_EQ(note.property("ZoomMode"), "0");
    // Writing FullPage stores mode "0" and leaves ZoomPercent at 150; the 40 passed in is not
    // written.
    EXPECT_EQ(note.property("ZoomPercent"), "150");
}

TEST(ViewSettings, ZoomTextReadsAsPercentage) {
    const struct {
        const char* text;
        int percent;
    } cases[] = {{"150%", 150}, {"10%", 10}, {"500%", 500}, {"", 100}, {"%", 100}, {"0%", 100}, {"x%", 100}, {"75", 7}};
    // Text without the percent sign does not read as its number: "75" gives 7, and unlike
    // ReadZoomPercent a result below 10 is not raised. Empty, zero or unreadable text gives 100.
    for (const auto& c : cases)
        EXPECT_EQ(ZoomPercentFromText(QString::fromLatin1(c.text)), c.percent) << c.text;
    // ZoomText rounds to a whole percentage and appends the sign.
    EXPECT_EQ(ZoomText(74.6), "75%");
}

// The list has 117 entries, with Custom first and A4 at index 7, which is also kDefaultPageFormat.
// PageFormatName gives the underscored name (ANSI_A at 106), while the display list holds the
// spaced form; index 117 has no name.
TEST(PageFormats, ListHasItsOrderSizesAndDisplayNames) {
    const QStringList names = PageFormatDisplayNames();
    ASSERT_EQ(names.size(), 117);
    EXPECT_EQ(names[0], "Custom");
    EXPECT_EQ(names[7], "A4");
    EXPECT_EQ(names[116], "Arch E1");
    EXPECT_EQ(PageFormatName(kDefaultPageFormat), "A4");
    EXPECT_EQ(PageFormatName(36), "Letter");
    EXPECT_EQ(PageFormatName(80), "PA0");
    EXPECT_EQ(PageFormatName(93), "JISB0");
    EXPECT_EQ(PageFormatName(106), "ANSI_A");
    EXPECT_TRUE(PageFormatName(117).isEmpty());
    EXPECT_EQ(names.indexOf("Government Letter"), 46);
    EXPECT_TRUE(names.contains("Index Card3 5"));
    EXPECT_TRUE(names.contains("JISB5"));
    EXPECT_TRUE(names.contains("A0a"));
    EXPECT_TRUE(names.contains("ANSI A"));
    QStringList unique = names;
    EXPECT_EQ(unique.removeDuplicates(), 0);

    EXPECT_EQ(PageFormatSizeMm(7), QSizeF(210, 297));
    EXPECT_NEAR(PageFormatSizeMm(36).width(), 215.9, 1e-9);
    EXPECT_NEAR(PageFormatSizeMm(36).height(), 279.4, 1e-9);
    EXPECT_EQ(PageFormatSizeMm(3), QSizeF(841, 1189));  // A0
    // An index out of range falls back to the A4 size.
    EXPECT_EQ(PageFormatSizeMm(-3), QSizeF(210, 297));
    // Every format from 0 to kPageFormatCount - 1 is more than 10 mm on each side.
    for (int i = 0; i < kPageFormatCount; ++i)
        EXPECT_TRUE(PageFormatSizeMm(i).width() > 10 && PageFormatSizeMm(i).height() > 10) << i;
}

// As the cases show, underscores become spaces and a space goes before a capital that follows a
// lowercase letter, while runs of capitals and digits stay together, so USBusinessCard becomes
// USBusiness Card.
TEST(PageFormats, DisplayNameRule) {
    const struct {
        const char* name;
        const char* words;
    } cases[] = {{"GovernmentLetter", "Government Letter"},
                 {"IndexCard3_5", "Index Card3 5"},
                 {"ANSI_A", "ANSI A"},
                 {"JISB5", "JISB5"},
                 {"A0a", "A0a"},
                 {"USBusinessCard", "USBusiness Card"},
                 {"Arch_E1", "Arch E1"}};
    for (const auto& c : cases)
        EXPECT_EQ(PageFormatDisplayName(QString::fromLatin1(c.name)), QString::fromLatin1(c.words));
}

// Pages before first get no number; page p gets fromNumber + p - first, so with first 3 page 10 is
// 1 + 10 - 3 = 8. Setting visible to false removes the number even from page 3.
TEST(PageNumbers, FirstNumberedPageAndStartNumber) {
    PageNumbers n;
    n.first = 3;
    n.fromNumber = 1;
    EXPECT_FALSE(n.numberOfPage(1));
    EXPECT_FALSE(n.numberOfPage(2));
    EXPECT_EQ(n.numberOfPage(3), 1);
    EXPECT_EQ(n.numberOfPage(10), 8);
    n.fromNumber = 5;
    EXPECT_EQ(n.numberOfPage(3), 5);
    n.visible = false;
    EXPECT_FALSE(n.numberOfPage(3));
}

TEST(PageNumbers, PropertiesReadWithDefaultsAndWriteBack) {
    NoteDocument note;
    // With no properties the result equals a default-built PageNumbers.
    EXPECT_EQ(ReadPageNumbers(note), PageNumbers{});
    note.setProperty("PageNoHAlign", "9");
    note.setProperty("PageNoVAlign", "4");
    note.setProperty("PageNoFontName", "");
    note.setProperty("PageNoFontStyleBold", "0");
    const PageNumbers read = ReadPageNumbers(note);
    // Alignments out of range read as 1, an empty font name reads as the fallback name, and "0"
    // reads as false.
    EXPECT_EQ(read.hAlign, 1);
    EXPECT_EQ(read.vAlign, 1);
    EXPECT_EQ(read.fontName, "Tahoma");
    EXPECT_FALSE(read.bold);

    PageNumbers n;
    n.visible = false;
    n.first = 3;
    n.fromNumber = 7;
    n.hAlign = 2;
    n.vAlign = 0;
    n.fontName = "Serif";
    n.fontSize = 11;
    n.italic = n.underline = n.strikeOut = true;
    n.bold = false;
    NoteDocument written;
    WritePageNumbers(written, n);
    // True is stored as "-1" and false as "0", and every field set here survives the round trip.
    EXPECT_EQ(written.property("PageNoVisible"), "0");
    EXPECT_EQ(written.property("PageNoFontStyleItalic"), "-1");
    EXPECT_EQ(ReadPageNumbers(written), n);
}

// Normal has no page view, frame, autoWidth or customFormat, but keeps 20-pixel side bounds and
// the format and fit controls. Web turns on autoWidth and customFormat, with one column, no bounds
// and those controls off.
TEST(ViewModeTable, EachModeAppliesItsSettings) {
    const ViewModeSettings normal = ViewModeSettingsOf(ViewMode::Normal);
    const ViewModeSettings web = ViewModeSettingsOf(ViewMode::Web);
    const ViewModeSettings pages = ViewModeSettingsOf(ViewMode::Pages);
    const ViewModeSettings preview = ViewModeSettingsOf(ViewMode::Preview);
    EXPECT_FALSE(normal.pageViewMode || normal.pageFrame || normal.autoWidth || normal.customFormat);
    EXPECT_EQ(normal.boundLeftRight, 20);
    EXPECT_TRUE(normal.formatBoxEnabled && normal.fitCommandsEnabled);

    EXPECT_TRUE(web.autoWidth && web.customFormat);
    EXPECT_FALSE(web.formatBoxEnabled || web.fitCommandsEnabled || web.pageViewMode);
    EXPECT_EQ(web.boundLeftRight, 0);
    EXPECT_EQ(web.maxPageColCount, 1);

    // Pages and Preview share the frame, background, centring and page-break heights from 5 to 25,
    // and differ in the preview flag.
    for (const auto& s : {pages, preview}) {
        EXPECT_TRUE(s.pageViewMode && s.pageFrame && s.workspaceBackground && s.centred && s.showScrollHint);
        EXPECT_EQ(s.minPageBreakHeight, 5);
        EXPECT_EQ(s.maxPageBreakHeight, 25);
        EXPECT_FALSE(s.customFormat);
    }
    EXPECT_FALSE(pages.preview);
    EXPECT_TRUE(preview.preview);
}

// After four steps the cycle is back at both rulers shown.
TEST(Rulers, ButtonCyclesFromBothToVerticalNoneHorizontalBoth) {
    Rulers r{true, true};
    const Rulers expected[] = {{false, true}, {false, false}, {true, false}, {true, true}};
    for (const Rulers& e : expected) {
        r = NextRulers(r);
        EXPECT_EQ(r, e);
    }
}

// Positions get two decimals, with trailing zeros and a bare point trimmed, and a tiny negative
// rounds to "0" without a sign. FillNumbers fills each %d in order, ignores spare numbers and
// leaves unfilled places as they are.
TEST(StatusBar, PositionsHaveTwoDecimalsTrimmed) {
    EXPECT_EQ(PositionText(2.5), "2.5");
    EXPECT_EQ(PositionText(3.0), "3");
    EXPECT_EQ(PositionText(1.234), "1.23");
    EXPECT_EQ(PositionText(-0.001), "0");
    EXPECT_EQ(FillNumbers("Page %d of %d", {3, 17}), "Page 3 of 17");
    EXPECT_EQ(FillNumbers("第 %d 页，共 %d 页", {10, 12}), "第 10 页，共 12 页");
    EXPECT_EQ(FillNumbers("Line %d", {4, 5}), "Line 4");  // more numbers than places
    EXPECT_EQ(FillNumbers("Col %d %d", {7}), "Col 7 %d");
}

TEST(PageGeometry, PagesScaleWithTheZoomButTheLayoutMarginsDoNot) {
    PageLayout a4;  // 210 x 297 mm, 20 mm margins
    const PageGeometry at100 = PageGeometryOf(a4, ViewModeSettingsOf(ViewMode::Pages), 100, 96);
    EXPECT_NEAR(at100.page.width(), 793.7, 0.1);
    EXPECT_NEAR(at100.page.height(), 1122.5, 0.1);
    EXPECT_NEAR(at100.margins.left(), 75.6, 0.1);
    EXPECT_TRUE(at100.paged);
    EXPECT_DOUBLE_EQ(at100.gap, kPageGapAt100);

    const PageGeometry at150 = PageGeometryOf(a4, ViewModeSettingsOf(ViewMode::Pages), 150, 96);
    // The zoom scales the dpi used for layout (96 * 1.5 = 144), and the page and the gap scale
    // with it.
    EXPECT_EQ(at150.layoutDpi, 144);
    EXPECT_NEAR(at150.page.width(), 1.5 * at100.page.width(), 0.01);
    EXPECT_DOUBLE_EQ(at150.gap, 1.5 * kPageGapAt100);
    // Page 3 (index 2) starts after two pitches and half a gap; its text after the top margin.
    EXPECT_NEAR(at150.pageRect(2).top(), 2 * at150.pitch() + at150.gap / 2, 1e-9);
    EXPECT_NEAR(at150.textRect(2).top(), at150.pageRect(2).top() + at150.margins.top(), 1e-9);
    EXPECT_EQ(at150.pageAt(at150.textRect(2).top()), 2);
    // The pixel just before the end of the first pitch still belongs to page 0.
    EXPECT_EQ(at150.pageAt(at150.pitch() - 1), 0);

    // What the layout is given does not depend on the zoom or the view mode.
    const QMarginsF layoutMargins = LayoutMarginsOf(a4, 96);
    EXPECT_NEAR(layoutMargins.left(), 75.6, 0.1);
    // The top layout margin also takes half the page gap at 100 %; the left one does not.
    EXPECT_NEAR(layoutMargins.top(), 75.6 + kPageGapAt100 / 2, 0.1);
    a4.landscape = true;
    const PageGeometry landscape = PageGeometryOf(a4, ViewModeSettingsOf(ViewMode::Normal), 100, 96);
    EXPECT_NEAR(landscape.page.width(), 1122.5, 0.1);
    // In Normal mode pages are not stacked, so even 5000 pixels down maps to page 0.
    EXPECT_FALSE(landscape.paged);
    EXPECT_EQ(landscape.pageAt(5000), 0);
}

// Fit zoom subtracts twice the side bound of 20 from the view width and twice 8 from its height.
// PageWidth gives (840 - 40) / 800 = 100 %, FullPage takes the smaller of the two ratios, the
// result is not allowed below 10 %, and Custom ignores the view and gives 100.
TEST(PageGeometry, FitZoomFollowsTheViewSize) {
    const QSizeF page(800, 1100);
    const struct {
        ZoomMode mode;
        QSize view;
        double percent;
    } cases[] = {
        {ZoomMode::PageWidth, QSize(840, 300), 100.0},   // width less the 20-pixel bounds
        {ZoomMode::PageWidth, QSize(1640, 300), 200.0},  // height does not matter
        {ZoomMode::FullPage, QSize(1640, 566), 50.0},    // the height limits: (566 - 16) / 1100
        {ZoomMode::FullPage, QSize(440, 5000), 50.0},    // the width limits
        {ZoomMode::FullPage, QSize(60, 60), 10.0},       // never below 10 %
        {ZoomMode::Custom, QSize(60, 60), 100.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view.width());
        EXPECT_NEAR(FitZoomPercent(c.mode, page, c.view, 20, 8), c.percent, 0.01);
    }
}
