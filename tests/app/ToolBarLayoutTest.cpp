/*
 * Checks the window-free part of the tool bars: reading and writing the bar list through the
 * settings store, the catalog of items and palettes, checking and proposing bar names, and the
 * balanced wrapping of menu descriptions. Each fixture test points the settings store at a fresh
 * file in a temporary folder, so every readLayout starts from an empty store unless the test wrote
 * to it first. Item lists are stored comma-joined under kBarsSection, the shown flags as booleans
 * under kStyleSection, and the order of the bars as the "Order" value of kPlaceSection.
 */
#include "app/MenuDescription.h"
#include "app/toolbars/ToolBarCatalog.h"
#include "app/toolbars/ToolBarLayout.h"
#include "common/SettingsStore.h"
#include "support/TempDir.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::toolbars;

namespace {

// Fixture for the tests that touch the settings store; the plain TEST cases below use pure
// functions and do without it.
class ToolBarLayoutTest : public ::testing::Test {
protected:
    // m_dir is already built when this body runs, because members are initialised before the
    // constructor body, so its folder exists when the store file path is taken.
    ToolBarLayoutTest() { settings::setStoreFile(m_dir.file(QStringLiteral("settings.ini"))); }
    // An empty path detaches the store while the temporary folder still exists, since the
    // destructor body runs before m_dir is destroyed.
    ~ToolBarLayoutTest() override { settings::setStoreFile({}); }
    test::TempDir m_dir;
};

}  // namespace

// With an empty store readLayout falls back to the defaults, 42 items on ToolBar1 and 33 on
// ToolBar2, and at once writes both shown flags to kStyleSection.
TEST_F(ToolBarLayoutTest, FirstStartGivesTheTwoDefaultsAndWritesThemShown) {
    const QList<ToolBarEntry> bars = readLayout();
    ASSERT_EQ(bars.size(), 2);
    EXPECT_EQ(bars[0].name, QStringLiteral("ToolBar1"));
    EXPECT_EQ(bars[0].items.size(), 42);
    EXPECT_EQ(bars[0].items.first(), QStringLiteral("ToolButton6"));
    EXPECT_EQ(bars[0].items.last(), QStringLiteral("ToolButton157"));
    EXPECT_EQ(bars[1].name, QStringLiteral("ToolBar2"));
    EXPECT_EQ(bars[1].items.size(), 33);
    EXPECT_EQ(bars[1].items.first(), QStringLiteral("StyleCmb"));
    EXPECT_TRUE(bars[0].shown && bars[1].shown);
    EXPECT_EQ(settings::ListValueNames(kStyleSection).size(), 2);
    EXPECT_TRUE(settings::ReadBool(kStyleSection, QStringLiteral("ToolBar2"), false));
    // Nothing is stored in "TooolBars" until the layout is saved.
    EXPECT_TRUE(settings::ListValueNames(kBarsSection).isEmpty());
}

// Each default identifier must resolve through findItem and sit on only one default bar;
// separately, no identifier may appear in two palettes, which are walked by casting each index
// below paletteCount to Palette.
TEST_F(ToolBarLayoutTest, EveryDefaultItemIsInTheCatalogOnce) {
    QSet<QString> seen;
    for (const ToolBarEntry& bar : defaultLayout())
        for (const QString& id : bar.items) {
            EXPECT_NE(findItem(id), nullptr) << id.toStdString();
            EXPECT_FALSE(seen.contains(id)) << id.toStdString();
            seen.insert(id);
        }
    QSet<QString> all;
    for (int p = 0; p < paletteCount; ++p)
        for (const ToolItem* item : paletteItems(static_cast<Palette>(p))) {
            EXPECT_FALSE(all.contains(QString::fromLatin1(item->id))) << item->id;
            all.insert(QString::fromLatin1(item->id));
        }
    // The separator palette is expected to hold exactly 23 entries.
    EXPECT_EQ(paletteItems(Palette::Separator).size(), 23);
    // Box names and their placeholders must map both ways: placeholderOfBox followed by
    // boxOfPlaceholder gives back the box it started from.
    for (const QString& box : boxNames())
        EXPECT_EQ(boxOfPlaceholder(placeholderOfBox(box)), box);
}

// A hidden bar keeps its items through a write and a read, while a bar with an empty item list
// survives only as a shown flag.
TEST_F(ToolBarLayoutTest, SavedLayoutComesBackWithHiddenBarsKeepingTheirItems) {
    const QList<ToolBarEntry> bars = {
        {QStringLiteral("Mine"), {QStringLiteral("ToolButton80"), QStringLiteral("ZoomModeCmb")}, true},
        {QStringLiteral("ToolBar1"), {QStringLiteral("ToolButton6"), QStringLiteral("ToolButton149")}, false},
        {QStringLiteral("Empty"), {}, true}};
    writeLayout(bars);
    const QList<ToolBarEntry> read = readLayout();
    ASSERT_EQ(read.size(), 2);  // a bar without items is not stored in "TooolBars"
    // Read order is not checked here, so each bar read back is matched to its source entry by
    // name.
    for (const ToolBarEntry& bar : read) {
        const auto it =
            std::find_if(bars.cbegin(), bars.cend(), [&](const ToolBarEntry& b) { return b.name == bar.name; });
        ASSERT_NE(it, bars.cend());
        EXPECT_EQ(bar.items, it->items);
        EXPECT_EQ(bar.shown, it->shown);
    }
    // Empty still has its shown flag, though its item list was not written.
    EXPECT_TRUE(storedShown(QStringLiteral("Empty")));
    EXPECT_EQ(settings::ReadString(kBarsSection, QStringLiteral("Mine"), {}),
              QStringLiteral("ToolButton80,ZoomModeCmb"));

    // Writing again replaces everything: names that are gone leave both sections.
    writeLayout({{QStringLiteral("Mine"), {QStringLiteral("ToolButton81")}, true}});
    EXPECT_EQ(settings::ListValueNames(kBarsSection), QStringList{QStringLiteral("Mine")});
    EXPECT_EQ(settings::ListValueNames(kStyleSection), QStringList{QStringLiteral("Mine")});
}

// Going by the cases, a valid name starts with a letter or underscore and goes on in ASCII
// letters, digits and underscores; the empty string, a leading digit, a blank, a non-ASCII letter
// and a hyphen are refused.
TEST(ToolBarNames, ValidNamesAndTheProposal) {
    const struct {
        const char* name;
        bool valid;
    } cases[] = {{"ToolBar3", true}, {"_x", true},      {"a_1", true},  {"", false},
                 {"3bar", false},    {"my bar", false}, {"bär", false}, {"a-b", false}};
    for (const auto& c : cases)
        EXPECT_EQ(isValidName(QString::fromUtf8(c.name)), c.valid) << c.name;

    // proposeName gives the lowest free ToolBarN: with ToolBar1 and toolbar2 taken it proposes
    // ToolBar3, so the comparison ignores case, and with only ToolBar2 taken it proposes ToolBar1.
    EXPECT_EQ(proposeName({}), QStringLiteral("ToolBar1"));
    EXPECT_EQ(proposeName({QStringLiteral("ToolBar1"), QStringLiteral("toolbar2")}), QStringLiteral("ToolBar3"));
    EXPECT_EQ(proposeName({QStringLiteral("ToolBar2")}), QStringLiteral("ToolBar1"));
    // With ToolBar1 through ToolBar100 all taken, a null QString comes back, so the search does
    // not go past 100.
    QStringList all;
    for (int i = 1; i <= 100; ++i)
        all << QStringLiteral("ToolBar%1").arg(i);
    EXPECT_EQ(proposeName(all), QString());
}

// menuDescription keeps the text after the bar and returns text without a bar unchanged;
// balancedLines wraps to lines of at most 60 characters.
TEST(MenuDescriptions, TheHintsDescriptionWrapsBalanced) {
    EXPECT_EQ(menuDescription(QStringLiteral("New|Create a new file")), QStringLiteral("Create a new file"));
    EXPECT_EQ(menuDescription(QStringLiteral("No bar")), QStringLiteral("No bar"));
    // Short enough for one line at 60.
    EXPECT_EQ(balancedLines(QStringLiteral("Exits the program.")), QStringList{QStringLiteral("Exits the program.")});
    // 66 characters: greedy at 60 leaves one short word; the balanced width evens the lines.
    const QString text = QStringLiteral("Minimizes the program window to the system tray instead of taskbar.");
    // Joined with single blanks the lines give back the text, so no word is lost or split; the
    // last line stays shorter than the first but longer than the last line of greedy wrapping at
    // 60.
    const QStringList lines = balancedLines(text);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.join(u' '), text);
    EXPECT_LT(lines.last().size(), lines.first().size());
    EXPECT_GT(lines.last().size(), wrapAtBlanks(text, 60).last().size());
    for (const QString& line : lines)
        EXPECT_LE(line.size(), 60);
}

// Zulu, ToolBar2 and Alpha are not in alphabetical order, so reading them back in the same order
// shows that readLayout follows the stored order and not the sorted names in the store.
TEST_F(ToolBarLayoutTest, OrderOfTheBarsIsKeptAndOlderLayoutsStillLoad) {
    const QStringList names{QStringLiteral("Zulu"), QStringLiteral("ToolBar2"), QStringLiteral("Alpha")};
    QList<ToolBarEntry> bars;
    for (const QString& name : names)
        bars.append({name, {QStringLiteral("ToolButton80")}, true});
    writeLayout(bars);
    QStringList read;
    for (const ToolBarEntry& bar : readLayout())
        read.append(bar.name);
    EXPECT_EQ(read, names);

    // A layout stored before the order was kept loads in the store's order; a name in the order
    // that is no longer stored is passed over.
    settings::WriteString(kPlaceSection, QStringLiteral("Order"), QStringLiteral("Gone,Zulu"));
    // With Order overwritten as Gone,Zulu, Gone is passed over because no bar of that name is
    // stored, Zulu comes first, and the two bars not named in the order still load, making three.
    read.clear();
    for (const ToolBarEntry& bar : readLayout())
        read.append(bar.name);
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read.first(), QStringLiteral("Zulu"));
}
