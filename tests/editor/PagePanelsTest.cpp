// The page panels offscreen: dragging a ruler's margin boundary (clamped), the ruler menu, the
// ruler area's corner in every ruler state, thumbnails drawn for the pages in view only, the
// page setup dialog's units and margin rule, and the default font in the settings.

#include "common/SettingsStore.h"
#include "editor/DefaultFontDialog.h"
#include "editor/layout/PageFormats.h"
#include "editor/page/PageSetupDialog.h"
#include "editor/page/PageThumbnails.h"
#include "editor/page/Ruler.h"
#include "editor/page/RulerArea.h"
#include "editor/page/RulerCorner.h"
#include "editor/page/RulerMenu.h"
#include "i18n/Translator.h"
#include "support/TempDir.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

using namespace kv;
using namespace kv::editor;

namespace {

// Lets zero-time timers and posted paints run.
void settle() {
    // Twenty passes rather than one, so that events posted while earlier ones are being handled,
    // such as a repaint queued by a timer, also get their turn before the test checks anything.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}

// --- Ruler ------------------------------------------------------------------------------------

struct DragCase {
    // Passed to SCOPED_TRACE so that a failing case names itself.
    const char* name;
    Qt::Orientation orientation;
    int grab;  // where the button goes down
    int drop;  // where it comes up
    // The expected start and end margins in millimetres after the drop, checked both in the
    // signal's two arguments and in the ruler's own getters.
    double start, end;
};

// One pixel per millimetre, the page from 10 to 220 with 20 mm margins: the text runs from
// 30 to 200.
std::unique_ptr<Ruler> makeRuler(Qt::Orientation orientation) {
    auto ruler = std::make_unique<Ruler>(orientation);
    // The long side of 300 pixels reaches past the page end at 220, so drops up to 290 still land
    // on the ruler; the short side is the ruler thickness, so at() can press at its middle.
    ruler->resize(orientation == Qt::Horizontal ? QSize(300, kRulerThickness) : QSize(kRulerThickness, 300));
    // At one pixel per millimetre a position along the ruler reads directly as millimetres: the
    // start boundary sits at 10 + 20 = 30 and the end boundary at 10 + 210 - 20 = 200.
    ruler->setPixelsPerMm(1.0);
    ruler->setPageOffset(10);
    ruler->setPageLength(210);
    ruler->setMargins(20, 20);
    return ruler;
}

// Turns a distance along either ruler into a point halfway across its thickness, so the same case
// table serves both orientations.
QPoint at(Qt::Orientation orientation, int along) {
    return orientation == Qt::Horizontal ? QPoint(along, kRulerThickness / 2) : QPoint(kRulerThickness / 2, along);
}

// The cases show a margin moving by the distance dragged, not to the drop point: grabbing at 32
// and dropping at 42 gives 20 + 10 = 30, not 42 - 10 = 32. Results are clamped at 0 below and,
// above, so that 10 mm of text remain. Dragging the start from 30 to 290 would give 280, which
// becomes 210 - 20 - 10 = 180. The end dragged from 200 to 5 would give 20 + 195 = 215, also
// clamped to 180.
TEST(Ruler, DraggingABoundaryProposesClampedMargins) {
    const DragCase cases[] = {
        {"start inwards", Qt::Horizontal, 30, 60, 50, 20},
        {"start grabbed a little off", Qt::Horizontal, 32, 42, 30, 20},
        {"start outwards past the page", Qt::Horizontal, 30, 2, 0, 20},
        {"start over the end", Qt::Horizontal, 30, 290, 180, 20},
        {"end inwards", Qt::Horizontal, 200, 150, 20, 70},
        {"end past the page", Qt::Horizontal, 200, 260, 20, 0},
        {"end over the start", Qt::Horizontal, 200, 5, 20, 180},
        {"top on a vertical ruler", Qt::Vertical, 30, 45, 35, 20},
        {"bottom on a vertical ruler", Qt::Vertical, 200, 100, 20, 120},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto ruler = makeRuler(c.orientation);
        QSignalSpy changed(ruler.get(), &Ruler::marginsChanged);
        QTest::mousePress(ruler.get(), Qt::LeftButton, {}, at(c.orientation, c.grab));
        // A move halfway is sent between press and release in every case; the next test covers
        // presses released without one.
        QTest::mouseMove(ruler.get(), at(c.orientation, (c.grab + c.drop) / 2));
        QTest::mouseRelease(ruler.get(), Qt::LeftButton, {}, at(c.orientation, c.drop));
        // One emission for the whole drag, even though a move came before the release.
        ASSERT_EQ(changed.count(), 1);
        EXPECT_DOUBLE_EQ(changed[0][0].toDouble(), c.start);
        EXPECT_DOUBLE_EQ(changed[0][1].toDouble(), c.end);
        // The ruler keeps the margins it proposed as well as announcing them.
        EXPECT_DOUBLE_EQ(ruler->marginStart(), c.start);
        EXPECT_DOUBLE_EQ(ruler->marginEnd(), c.end);
    }
}

// Presses at 100 (inside the text), 20 (between the page start at 10 and the boundary at 30) and
// 250 (past the page end at 220) grab nothing, even when released 40 pixels away.
TEST(Ruler, PressesAwayFromTheBoundariesOrWithoutAMoveChangeNothing) {
    auto ruler = makeRuler(Qt::Horizontal);
    QSignalSpy changed(ruler.get(), &Ruler::marginsChanged);
    // In the text, in the margin and beside the page.
    for (int x : {100, 20, 250}) {
        QTest::mousePress(ruler.get(), Qt::LeftButton, {}, at(Qt::Horizontal, x));
        QTest::mouseRelease(ruler.get(), Qt::LeftButton, {}, at(Qt::Horizontal, x + 40));
    }
    // A boundary let go where it was grabbed.
    QTest::mousePress(ruler.get(), Qt::LeftButton, {}, at(Qt::Horizontal, 30));
    // A boundary pressed and released at the same point, with no move in between, gives no signal,
    // so both margins stay at 20.
    QTest::mouseRelease(ruler.get(), Qt::LeftButton, {}, at(Qt::Horizontal, 30));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_DOUBLE_EQ(ruler->marginStart(), 20);
    EXPECT_DOUBLE_EQ(ruler->marginEnd(), 20);
}

// Triggering a menu entry only reports the choice through the ruler's signals; the checked state
// follows what the owner then applies through setUnit and setRulers.
TEST(Ruler, MenuReportsChoicesAndShowsTheOwnersState) {
    Ruler ruler(Qt::Horizontal);
    RulerMenu* menu = ruler.menu();
    QSignalSpy units(&ruler, &Ruler::unitChosen);
    QSignalSpy rulers(&ruler, &Ruler::rulersChoiceChanged);

    // The owner's unit sets the menu check before any entry has been triggered.
    ruler.setUnit(1);
    EXPECT_TRUE(menu->unitAction(1)->isChecked());
    // Triggering the entry for unit 0 emits unitChosen with that code.
    menu->unitAction(0)->trigger();
    ASSERT_EQ(units.count(), 1);
    EXPECT_EQ(units[0][0].toInt(), 0);
    // The owner applies the unit; the ruler draws in it and the menu checks it.
    ruler.setUnit(2);
    EXPECT_EQ(ruler.unit(), 2);
    EXPECT_TRUE(menu->unitAction(2)->isChecked());
    EXPECT_FALSE(menu->unitAction(0)->isChecked());
    // The unit entries are looked up by code; code 4 is labelled "pixels".
    EXPECT_EQ(menu->unitAction(4)->text(), QStringLiteral("pixels"));

    ruler.setRulers({true, true});
    menu->horizontalAction()->trigger();
    ASSERT_EQ(rulers.count(), 1);
    // With both rulers shown, triggering the horizontal entry proposes the same state with only
    // the horizontal flag flipped.
    EXPECT_EQ(rulers[0][0].value<Rulers>(), (Rulers{false, true}));
    // Until the owner says otherwise, the checks show what is shown.
    EXPECT_TRUE(menu->horizontalAction()->isChecked());
    // Once the owner applies {false, true}, the vertical entry proposes a flip from that state,
    // which hides both rulers.
    ruler.setRulers({false, true});
    menu->verticalAction()->trigger();
    EXPECT_EQ(rulers[1][0].value<Rulers>(), (Rulers{false, false}));
}

TEST(RulerArea, CornerOnlyWithBothRulersAndTheRulersLineUpWithTheView) {
    auto* view = new QWidget;
    RulerArea area(view);
    area.resize(400, 300);
    area.show();
    // The ruler button's cycle from both shown.
    const Rulers states[] = {{false, true}, {false, false}, {true, false}, {true, true}};
    Rulers rulers = area.rulers();
    // A new area starts with both rulers shown.
    ASSERT_EQ(rulers, (Rulers{true, true}));
    for (const Rulers& expected : states) {
        rulers = NextRulers(rulers);
        ASSERT_EQ(rulers, expected);
        area.setRulers(rulers);
        // Runs pending events before visibility and positions are checked.
        settle();
        SCOPED_TRACE(::testing::Message() << rulers.horizontal << rulers.vertical);
        EXPECT_EQ(area.horizontal()->isVisible(), rulers.horizontal);
        EXPECT_EQ(area.vertical()->isVisible(), rulers.vertical);
        // The corner piece shows only when both rulers do.
        EXPECT_EQ(area.corner()->isVisible(), rulers.horizontal && rulers.vertical);
        // The view moves right by the ruler thickness when the vertical ruler shows and down by it
        // when the horizontal one does; otherwise it sits at the area's edge.
        EXPECT_EQ(view->x(), rulers.vertical ? kRulerThickness : 0);
        EXPECT_EQ(view->y(), rulers.horizontal ? kRulerThickness : 0);
        if (rulers.horizontal) {
            // The horizontal ruler starts at the view's left edge, so its scale lines up with the
            // view rather than with the area; the same holds for the vertical ruler's top.
            EXPECT_EQ(area.horizontal()->x(), view->x());
        }
        if (rulers.vertical) {
            EXPECT_EQ(area.vertical()->y(), view->y());
        }
        // The area passes the shown state on to each ruler's menu, so the horizontal ruler's menu
        // checks its vertical entry exactly when the vertical ruler shows.
        EXPECT_EQ(area.horizontal()->menu()->verticalAction()->isChecked(), rulers.vertical);
    }
}

// --- Thumbnails -------------------------------------------------------------------------------

class ThumbnailsTest : public ::testing::Test {
protected:
    // Every render request is recorded, so tests can check which pages were drawn and how often;
    // the renderer answers with a white image of the full size it is offered.
    void SetUp() override {
        panel.setRenderer([this](int page, QSize maxSize) {
            rendered.push_back(page);
            EXPECT_FALSE(maxSize.isEmpty());
            QImage image(maxSize, QImage::Format_RGB32);
            image.fill(Qt::white);
            return image;
        });
        // A thousand pages in a 200 by 600 panel: only a handful fit at once, which lets the tests
        // tell the visible pages from the rest.
        panel.setPageCount(1000);
        panel.resize(200, 600);
        panel.show();
        // Rendering happens from the event loop, so each test starts after the first round has
        // run.
        settle();
    }

    // Every page rendered so far is one the panel shows now.
    void expectOnlyVisibleRendered() {
        // visiblePages is an inclusive, 1-based pair; with no pages it is (0, -1), which the
        // assertion below rules out here.
        const auto [first, last] = panel.visiblePages();
        ASSERT_GE(first, 1);
        for (int page : rendered)
            EXPECT_TRUE(page >= first && page <= last) << page;
    }

    PageThumbnails panel;
    std::vector<int> rendered;
};

TEST_F(ThumbnailsTest, OnlyThePagesInViewAreRendered) {
    const auto [first, last] = panel.visiblePages();
    EXPECT_EQ(first, 1);
    EXPECT_LT(last, 10);
    // No page is rendered twice: turning the list into a set loses nothing.
    EXPECT_EQ(std::set<int>(rendered.begin(), rendered.end()).size(), rendered.size());
    // Together with the range check below, this means one render for each visible page.
    EXPECT_EQ(int(rendered.size()), last - first + 1);
    expectOnlyVisibleRendered();

    rendered.clear();
    // Scrolling to the bottom brings page 1000 into view and renders only the newly visible pages,
    // again fewer than ten.
    panel.verticalScrollBar()->setValue(panel.verticalScrollBar()->maximum());
    settle();
    EXPECT_EQ(panel.visiblePages().second, 1000);
    EXPECT_FALSE(rendered.empty());
    EXPECT_LT(rendered.size(), 10u);
    expectOnlyVisibleRendered();
}

TEST_F(ThumbnailsTest, InvalidationsBetweenTwoTurnsRenderOnce) {
    rendered.clear();
    // Three invalidations before the event loop runs are merged: nothing renders until settle, and
    // then each visible page renders once rather than three times.
    panel.invalidate();
    panel.invalidate();
    panel.invalidate();
    EXPECT_TRUE(rendered.empty()) << "rendering waits for the event loop";
    settle();
    const auto [first, last] = panel.visiblePages();
    EXPECT_EQ(int(rendered.size()), last - first + 1);
    expectOnlyVisibleRendered();
}

TEST_F(ThumbnailsTest, ClickAndKeysChooseAPage) {
    QSignalSpy chosen(&panel, &PageThumbnails::pageChosen);
    // Clicking the middle of a thumbnail both selects that page and reports it through pageChosen.
    QTest::mouseClick(panel.viewport(), Qt::LeftButton, {}, panel.thumbnailRect(2).center());
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].toInt(), 2);
    EXPECT_EQ(panel.selectedPage(), 2);

    // Setting the current page scrolls it into view and moves the selection there, so the arrow
    // keys below start from 500.
    panel.setCurrentPage(500);
    EXPECT_EQ(panel.currentPage(), 500);
    const auto [first, last] = panel.visiblePages();
    EXPECT_TRUE(first <= 500 && 500 <= last) << "the current page is scrolled into view";
    QTest::keyClick(&panel, Qt::Key_Down);
    QTest::keyClick(&panel, Qt::Key_Down);
    QTest::keyClick(&panel, Qt::Key_Up);
    EXPECT_EQ(chosen.count(), 1) << "moving the selection chooses nothing";
    // Only Return chooses, and it reports the selected page: from 500, down twice and up once
    // gives 501.
    QTest::keyClick(&panel, Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen[1][0].toInt(), 501);
    // End selects the last page, and Down from there stays on it; the selection does not pass page
    // 1000.
    QTest::keyClick(&panel, Qt::Key_End);
    QTest::keyClick(&panel, Qt::Key_Down);
    EXPECT_EQ(panel.selectedPage(), 1000);
}

TEST_F(ThumbnailsTest, ScrollBarOnlyWhenThePagesDoNotFit) {
    // The thumbnail size while a scroll bar is present, compared later with the size once the bar
    // has gone.
    const QSize many = panel.thumbnailRect(1).size();
    EXPECT_TRUE(panel.verticalScrollBar()->isVisible());
    // With one page or none there is nothing to scroll and the bar hides; fifty pages bring it
    // back.
    panel.setPageCount(1);
    settle();
    EXPECT_FALSE(panel.verticalScrollBar()->isVisible()) << "nothing to scroll";
    EXPECT_EQ(panel.thumbnailRect(1).size(), many) << "the pictures keep their size";
    panel.setPageCount(0);
    settle();
    EXPECT_FALSE(panel.verticalScrollBar()->isVisible());
    panel.setPageCount(50);
    settle();
    EXPECT_TRUE(panel.verticalScrollBar()->isVisible());
}

TEST_F(ThumbnailsTest, FewerPagesDropTheirPictures) {
    // Reducing the page count clamps the current page (1000 becomes 3) and takes effect at once,
    // without settle.
    panel.setCurrentPage(1000);
    panel.setPageCount(3);
    EXPECT_EQ(panel.currentPage(), 3);
    EXPECT_EQ(panel.visiblePages(), std::make_pair(1, 3));
    // A page beyond the count has an empty rect.
    EXPECT_TRUE(panel.pageRect(4).isEmpty());
    EXPECT_EQ(panel.pageAt(panel.thumbnailRect(3).center()), 3);
    panel.setPageCount(0);
    // With no pages pageAt reports 0, and the visible range is (0, -1), so a loop from first to
    // last runs no times.
    EXPECT_EQ(panel.pageAt(QPoint(50, 50)), 0);
    EXPECT_EQ(panel.visiblePages(), std::make_pair(0, -1));
}

// --- Page setup -------------------------------------------------------------------------------

int indexOfUnit(QComboBox* box, int code) {
    // findData returns -1 when no entry carries that code.
    return box->findData(code);
}

// Margins are shown in the chosen unit while the layout keeps millimetres.
TEST(PageSetupDialog, MarginsAreTypedInTheUnitAndKeptInMillimetres) {
    PageLayout input;  // A4, 20 mm margins, centimetres
    input.marginTop = 12.7;
    input.background = QStringLiteral("#ffeedd");
    PageSetupDialog dialog(input);
    QDoubleSpinBox* left = dialog.marginBox(PageSetupDialog::Left);
    // The default layout's 20 mm margin reads as 2.0 in centimetres.
    EXPECT_DOUBLE_EQ(left->value(), 2.0);

    // Code 0 is inches, as the "in" suffix shows.
    dialog.unitBox()->setCurrentIndex(indexOfUnit(dialog.unitBox(), 0));
    EXPECT_TRUE(left->suffix().endsWith(QStringLiteral("in")));
    left->selectAll();
    // Typing 1 into the left box means 1 inch, stored as 25.4 mm.
    QTest::keyClicks(left, QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(dialog.layout().marginLeft, 25.4);
    // Margins not typed keep their exact value whatever unit they were shown in.
    EXPECT_DOUBLE_EQ(dialog.layout().marginTop, 12.7);
    // 12.7 mm is shown as 0.5 inch while the layout still holds 12.7.
    EXPECT_DOUBLE_EQ(dialog.marginBox(PageSetupDialog::Top)->value(), 0.5);

    // Code 2 is millimetres: the left margin now shows its stored 25.4.
    dialog.unitBox()->setCurrentIndex(indexOfUnit(dialog.unitBox(), 2));
    EXPECT_DOUBLE_EQ(left->value(), 25.4);
    dialog.formatBox()->setCurrentIndex(kDefaultPageFormat + 1);  // A5
    dialog.landscapeButton()->setChecked(true);

    // Everything the test did not change, including marginTop and background, must come out as it
    // went in.
    PageLayout expected = input;
    expected.marginLeft = 25.4;
    expected.unit = 2;
    expected.pageFormat = kDefaultPageFormat + 1;
    expected.landscape = true;
    EXPECT_EQ(dialog.layout(), expected);
}

TEST(PageSetupDialog, RefusesMarginsThatLeaveTooLittleText) {
    PageLayout input;
    input.unit = 2;  // mm
    PageSetupDialog dialog(input);
    // With 20 mm on each side of A4 the dialog accepts the layout and shows no hint.
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    EXPECT_TRUE(dialog.hintLabel()->text().isEmpty());

    dialog.marginBox(PageSetupDialog::Left)->setValue(181);  // 210 - 181 - 20 = 9 mm of text
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    EXPECT_FALSE(dialog.hintLabel()->text().isEmpty());
    // The minimum is inclusive: exactly 10 mm is accepted and the hint clears again.
    dialog.marginBox(PageSetupDialog::Left)->setValue(180);  // exactly 10 mm
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    EXPECT_TRUE(dialog.hintLabel()->text().isEmpty());

    // Fits down the portrait page, not down the landscape one.
    dialog.marginBox(PageSetupDialog::Left)->setValue(20);
    // Top and bottom margins of 140 mm leave 297 - 280 = 17 mm down the portrait page but 210 -
    // 280, less than nothing, in landscape, so the orientation alone switches OK off and on.
    dialog.marginBox(PageSetupDialog::Top)->setValue(140);
    dialog.marginBox(PageSetupDialog::Bottom)->setValue(140);
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    dialog.landscapeButton()->setChecked(true);
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    dialog.portraitButton()->setChecked(true);
    EXPECT_TRUE(dialog.okButton()->isEnabled());
}

// Out-of-range input is corrected both in what the controls show and in what layout() returns:
// format 500 becomes the default format, unit 9 becomes code 1, and a negative margin becomes 0.
TEST(PageSetupDialog, DamagedLayoutIsShownAsTheNearestValidOne) {
    PageLayout input;
    input.pageFormat = 500;
    input.unit = 9;
    input.marginRight = -4;
    PageSetupDialog dialog(input);
    EXPECT_EQ(dialog.formatBox()->currentIndex(), kDefaultPageFormat);
    EXPECT_EQ(dialog.unitBox()->currentData().toInt(), 1);
    const PageLayout shown = dialog.layout();
    EXPECT_EQ(shown.pageFormat, kDefaultPageFormat);
    EXPECT_EQ(shown.unit, 1);
    EXPECT_DOUBLE_EQ(shown.marginRight, 0);
}

// --- Default font -----------------------------------------------------------------------------

class DefaultFontTest : public ::testing::Test {
protected:
    // Each test reads and writes a settings file in its own temporary directory, so stored values
    // do not carry over between tests.
    void SetUp() override { settings::setStoreFile(dir.file(QStringLiteral("settings.ini"))); }
    void TearDown() override { settings::setStoreFile({}); }
    test::TempDir dir;
};

// The settings section that holds all six default-font values.
const QString kSection = QStringLiteral("DefaultFont");

// With nothing stored, the family and size come from the system and no style is set.
TEST_F(DefaultFontTest, NothingStoredGivesThePlainSystemFont) {
    const QFont font = ReadDefaultFont();
    EXPECT_FALSE(font.family().isEmpty());
    EXPECT_GT(font.pointSize(), 0);
    EXPECT_FALSE(font.bold() || font.italic() || font.underline() || font.strikeOut());
    // Nonsense sizes are not used either.
    for (const char* size : {"0", "-3", "big"}) {
        settings::WriteString(kSection, QStringLiteral("Size"), QString::fromLatin1(size));
        EXPECT_EQ(ReadDefaultFont().pointSize(), font.pointSize()) << size;
    }
}

TEST_F(DefaultFontTest, WritesAllSixValuesAndReadsThemBack) {
    QFont font(QStringLiteral("Liberation Serif"), 14);
    font.setBold(true);
    font.setStrikeOut(true);
    WriteDefaultFont(font);
    // Each read passes a fallback opposite to the expected value, so a pass shows that the value
    // was written rather than defaulted.
    EXPECT_EQ(settings::ReadString(kSection, QStringLiteral("Name"), {}), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(settings::ReadInteger(kSection, QStringLiteral("Size"), 0), 14);
    EXPECT_TRUE(settings::ReadBool(kSection, QStringLiteral("Bold"), false));
    EXPECT_FALSE(settings::ReadBool(kSection, QStringLiteral("Italic"), true));
    EXPECT_FALSE(settings::ReadBool(kSection, QStringLiteral("Underline"), true));
    EXPECT_TRUE(settings::ReadBool(kSection, QStringLiteral("StrikeOut"), false));

    const QFont back = ReadDefaultFont();
    EXPECT_EQ(back.family(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(back.pointSize(), 14);
    EXPECT_TRUE(back.bold());
    EXPECT_FALSE(back.italic());
    EXPECT_FALSE(back.underline());
    EXPECT_TRUE(back.strikeOut());
}

TEST_F(DefaultFontTest, ChoosingStoresOnlyOnOk) {
    settings::WriteInteger(kSection, QStringLiteral("Size"), 11);
    settings::WriteBool(kSection, QStringLiteral("Italic"), true);
    QFont offered;
    // The callback takes the place of the font dialog: it receives the font built from the stored
    // values, and returning no font means cancelling, in which case ChooseDefaultFont returns
    // false.
    const bool cancelled = ChooseDefaultFont(nullptr, [&](const QFont& initial, QWidget*) {
        offered = initial;
        return std::optional<QFont>();
    });
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(offered.pointSize(), 11);
    EXPECT_TRUE(offered.italic());
    // Only the two values stored before the call remain.
    EXPECT_EQ(settings::ListValueNames(kSection).size(), 2) << "a cancelled dialog writes nothing";

    // Returning a font makes ChooseDefaultFont return true and write all six values.
    const bool chosen = ChooseDefaultFont(nullptr, [](const QFont&, QWidget*) {
        QFont font(QStringLiteral("DejaVu Sans"), 9);
        font.setUnderline(true);
        return std::optional<QFont>(font);
    });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(settings::ListValueNames(kSection).size(), 6);
    const QFont stored = ReadDefaultFont();
    EXPECT_EQ(stored.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(stored.pointSize(), 9);
    EXPECT_TRUE(stored.underline());
    // Italic was stored as true before, so this shows the chosen font replaces the stored values
    // rather than merging with them.
    EXPECT_FALSE(stored.italic());
}

}  // namespace
