// Measuring units: conversions to and from millimetres and screen pixels, the unit words from
// the language tables, and the ruler's tick plans at the smallest, the normal and the largest
// zoom.

#include "editor/layout/MeasureUnits.h"
#include "editor/layout/PageMargins.h"
#include "editor/note/NoteDocument.h"
#include "i18n/Translator.h"

#include <gtest/gtest.h>

using namespace kv::editor;

namespace {

// One row of the conversion table: a length in millimetres and the same length expressed in unit.
struct Conversion {
    MeasureUnit unit;
    double mm;
    double value;
};

// Each row is checked three ways: millimetres to unit, unit to millimetres, and the round trip,
// which must return the input to within a few units in the last place rather than 1e-6. Worked
// rows: an inch is 25.4 mm, a pica a sixth of an inch (4.2333 mm), a point 1/72 inch, and pixels
// count 96 per inch, so 10 mm is 10 / 25.4 * 96 = 37.795 px. Zero and negative lengths convert
// linearly.
TEST(MeasureUnits, ConvertBothWays) {
    const Conversion cases[] = {
        {MeasureUnit::Inches, 25.4, 1},       {MeasureUnit::Inches, 20, 0.787401575},
        {MeasureUnit::Centimetres, 25, 2.5},  {MeasureUnit::Millimetres, 12.5, 12.5},
        {MeasureUnit::Picas, 25.4, 6},        {MeasureUnit::Picas, 4.2333333, 1},
        {MeasureUnit::Pixels, 25.4, 96},      {MeasureUnit::Pixels, 10, 37.795275591},
        {MeasureUnit::Points, 25.4, 72},      {MeasureUnit::Points, 0, 0},
        {MeasureUnit::Centimetres, -5, -0.5},
    };
    for (const Conversion& c : cases) {
        // Names the failing row, which the loop would otherwise not show.
        SCOPED_TRACE(::testing::Message() << "unit " << int(c.unit) << " mm " << c.mm);
        EXPECT_NEAR(MmToUnit(c.mm, c.unit), c.value, 1e-6);
        EXPECT_NEAR(UnitToMm(c.value, c.unit), c.mm, 1e-6);
        EXPECT_DOUBLE_EQ(UnitToMm(MmToUnit(c.mm, c.unit), c.unit), c.mm);
    }
}

TEST(MeasureUnits, ScreenPixelsFollowTheDpi) {
    EXPECT_DOUBLE_EQ(MmToPixels(25.4, 96), 96);
    EXPECT_DOUBLE_EQ(MmToPixels(25.4, 192), 192);
    EXPECT_DOUBLE_EQ(PixelsToMm(144, 144), 25.4);
    // A screen that reports no resolution counts as 96 dpi rather than dividing by zero.
    EXPECT_DOUBLE_EQ(PixelsToMm(96, 0), 25.4);
    // A negative resolution falls back to 96 dpi as well: 25.4 mm, one inch, becomes 96 pixels.
    EXPECT_DOUBLE_EQ(MmToPixels(25.4, -1), 96);
    // The second argument is the zoom in percent: 96 dpi at 100 gives 96 / 25.4, about 3.78 px per
    // mm, and 500 gives five times that.
    EXPECT_DOUBLE_EQ(PixelsPerMm(96, 100), 96 / 25.4);
    EXPECT_DOUBLE_EQ(PixelsPerMm(96, 500), 5 * 96 / 25.4);
}

// Every valid code must map to a unit and back to the same code; anything outside that range,
// below or above, falls back to centimetres instead of failing.
TEST(MeasureUnits, StoredCodesOutOfRangeMeanCentimetres) {
    for (int code = 0; code < kMeasureUnitCount; ++code)
        EXPECT_EQ(UnitCode(MeasureUnitOf(code)), code);
    EXPECT_EQ(MeasureUnitOf(-1), MeasureUnit::Centimetres);
    EXPECT_EQ(MeasureUnitOf(6), MeasureUnit::Centimetres);
    EXPECT_EQ(MeasureUnitOf(1000), MeasureUnit::Centimetres);
}

// The translator is a process-wide singleton, so switching to German changes the words for every
// later test; the last step selects English (US) again. Both arrays are indexed by unit code, so
// their order must follow the codes.
TEST(MeasureUnits, WordsComeFromTheLanguageTables) {
    auto& translator = kv::i18n::Translator::instance();
    ASSERT_TRUE(translator.selectLanguage(QStringLiteral("English (US)")).ok());
    const char* words[] = {"inches", "cm", "mm", "picas", "pixels", "points"};
    const char* labels[] = {"in", "cm", "mm", "pc", "px", "pt"};
    for (int code = 0; code < kMeasureUnitCount; ++code) {
        EXPECT_EQ(UnitWord(MeasureUnit(code)), QString::fromLatin1(words[code]));
        EXPECT_EQ(UnitShortLabel(MeasureUnit(code)), QString::fromLatin1(labels[code]));
    }
    ASSERT_TRUE(translator.selectLanguage(QStringLiteral("German")).ok());
    EXPECT_EQ(UnitWord(MeasureUnit::Inches), QStringLiteral("Zoll"));
    ASSERT_TRUE(translator.selectLanguage(QStringLiteral("English (US)")).ok());
}

// Expected ruler plan for one zoom percent and unit: the major tick step in units and how many
// minor divisions each major step has.
struct PlanCase {
    double zoom;
    MeasureUnit unit;
    TickPlan plan;
};

TEST(MeasureUnits, TickPlansAtSmallNormalAndLargeZoom) {
    const PlanCase cases[] = {
        {10, MeasureUnit::Inches, {5, 5}},        {10, MeasureUnit::Centimetres, {10, 5}},
        {10, MeasureUnit::Millimetres, {100, 5}}, {10, MeasureUnit::Picas, {50, 5}},
        {10, MeasureUnit::Pixels, {500, 5}},      {10, MeasureUnit::Points, {500, 5}},
        {100, MeasureUnit::Inches, {1, 8}},       {100, MeasureUnit::Centimetres, {1, 5}},
        {100, MeasureUnit::Millimetres, {10, 5}}, {100, MeasureUnit::Picas, {5, 5}},
        {100, MeasureUnit::Pixels, {50, 5}},      {100, MeasureUnit::Points, {50, 5}},
        {500, MeasureUnit::Inches, {1, 8}},       {500, MeasureUnit::Centimetres, {0.2, 4}},
        {500, MeasureUnit::Millimetres, {2, 4}},  {500, MeasureUnit::Picas, {1, 12}},
        {500, MeasureUnit::Pixels, {10, 10}},     {500, MeasureUnit::Points, {10, 10}},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "zoom " << c.zoom << " unit " << int(c.unit));
        // Built from kLogicalDpi rather than a screen's resolution, so the expected table does not
        // depend on the machine running the test.
        const double pixelsPerMm = PixelsPerMm(kLogicalDpi, c.zoom);
        const TickPlan plan = RulerTickPlan(c.unit, pixelsPerMm);
        EXPECT_DOUBLE_EQ(plan.major, c.plan.major);
        EXPECT_EQ(plan.minorPerMajor, c.plan.minorPerMajor);
        // Whatever the table says, labels never crowd and minor ticks never smear.
        const double pxPerUnit = MmPerUnit(c.unit) * pixelsPerMm;
        EXPECT_GE(plan.major * pxPerUnit, kMinMajorTickSpacingPx);
        EXPECT_GE(plan.minor() * pxPerUnit, kMinMinorTickSpacingPx);
    }
}

// Zero, negative and vanishingly small scales must still give a positive major step and at least
// one division, values a caller can step by and divide by.
TEST(MeasureUnits, TickPlanSurvivesADegenerateScale) {
    for (double scale : {0.0, -1.0, 1e-12}) {
        const TickPlan plan = RulerTickPlan(MeasureUnit::Millimetres, scale);
        EXPECT_GT(plan.major, 0);
        EXPECT_GE(plan.minorPerMajor, 1);
    }
}

TEST(MeasureUnits, TickLabelsTrimZeros) {
    EXPECT_EQ(TickLabel(0), QStringLiteral("0"));
    // A tiny negative value must print as 0, with no minus sign.
    EXPECT_EQ(TickLabel(-0.0001), QStringLiteral("0"));
    EXPECT_EQ(TickLabel(2.5), QStringLiteral("2.5"));
    EXPECT_EQ(TickLabel(-20), QStringLiteral("-20"));
    // 0.2 * 3 is 0.6000000000000001 in binary floating point; the label must still read 0.6.
    EXPECT_EQ(TickLabel(0.2 * 3), QStringLiteral("0.6"));
}

// ClampMargin takes a margin, the opposite margin and the page size and keeps at least 10 mm of
// text between them: 500 mm with 20 opposite on 210 becomes 210 - 20 - 10 = 180, and a negative
// margin becomes 0.
TEST(PageMargins, ClampKeepsTenMillimetresOfText) {
    EXPECT_DOUBLE_EQ(ClampMargin(30, 20, 210), 30);
    EXPECT_DOUBLE_EQ(ClampMargin(-5, 20, 210), 0);
    EXPECT_DOUBLE_EQ(ClampMargin(500, 20, 210), 180);
    // The other margin already leaves no room: this one goes to 0, never below.
    EXPECT_DOUBLE_EQ(ClampMargin(15, 205, 210), 0);
    // 100 + 100 on 210 leaves exactly 10 mm, which is enough; 100.5 leaves 9.5, and a negative
    // margin is refused outright.
    EXPECT_TRUE(MarginsLeaveText(100, 100, 210));
    EXPECT_FALSE(MarginsLeaveText(100, 100.5, 210));
    EXPECT_FALSE(MarginsLeaveText(-1, 20, 210));

    PageLayout layout;  // A4 portrait, 210 x 297
    // 143.5 + 143.5 = 287 leaves exactly 10 mm of the 297 mm portrait height.
    layout.marginTop = 143.5;
    layout.marginBottom = 143.5;
    EXPECT_TRUE(MarginsLeaveText(layout));
    // Turned to landscape the page is 210 mm tall: the same margins leave no text.
    layout.landscape = true;
    EXPECT_FALSE(MarginsLeaveText(layout));
}

}  // namespace
