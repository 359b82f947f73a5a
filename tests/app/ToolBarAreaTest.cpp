#include "app/MainMenus.h"
#include "app/MainWindow.h"
#include "app/PaneWiring.h"
#include "app/toolbars/ToolBarArea.h"
#include "app/toolbars/ToolBarCatalog.h"
#include "app/toolbars/ToolBarLayout.h"
#include "app/toolbars/ToolBars.h"
#include "common/SettingsStore.h"
#include "support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QToolBar>
#include <QWidgetAction>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::toolbars;

namespace {

class ToolBarAreaTest : public ::testing::Test {
protected:
    ToolBarAreaTest() { settings::setStoreFile(m_dir.file(QStringLiteral("settings.ini"))); }
    ~ToolBarAreaTest() override { settings::setStoreFile({}); }

    QStringList stored(const QString& name) const {
        return settings::ReadString(kBarsSection, name, {}).split(u',', Qt::SkipEmptyParts);
    }
    static QString id(const char* text) { return QString::fromLatin1(text); }

    test::TempDir m_dir;
};

}  // namespace

TEST_F(ToolBarAreaTest, FirstStartBuildsTheDefaultsWithWorkingItems) {
    MainWindow window;
    PaneWiring panes(window);
    ToolBarArea& area = panes.toolBars()->area();

    ASSERT_EQ(area.toolBarNames(), (QStringList{id("ToolBar1"), id("ToolBar2")}));
    const QList<ToolBarEntry> defaults = defaultLayout();
    EXPECT_EQ(area.itemsOf(area.toolBar(id("ToolBar1"))), defaults[0].items);
    EXPECT_EQ(area.itemsOf(area.toolBar(id("ToolBar2"))), defaults[1].items);

    // A box on a tool bar is the editor's own box.
    auto* zoom = qobject_cast<QWidgetAction*>(area.itemAction(id("ZoomModeCmb")));
    ASSERT_NE(zoom, nullptr);
    EXPECT_NE(zoom->defaultWidget()->findChild<QComboBox*>(id("ZoomModeCmb")), nullptr);
    EXPECT_FALSE(area.paletteShows(static_cast<int>(Palette::View)).contains(id("ToolButton163")));

    // An item mirrors its command and runs it.
    QAction* bold = window.findChild<QAction*>(id("Action_bold"));
    QAction* item = area.itemAction(id("ToolButton80"));
    ASSERT_TRUE(bold && item);
    EXPECT_EQ(item->text(), bold->text());
    EXPECT_FALSE(bold->icon().isNull());  // the command got its icon, in the menus too
    EXPECT_TRUE(item->toolTip().contains(bold->shortcut().toString(QKeySequence::NativeText)));
    bold->setEnabled(false);
    EXPECT_FALSE(item->isEnabled());
    bold->setEnabled(true);
    const bool wasChecked = bold->isChecked();
    item->trigger();
    EXPECT_NE(bold->isChecked(), wasChecked);
    EXPECT_EQ(item->isChecked(), bold->isChecked());

    // A command this build does not have yet: listed, disabled, with a caption and an icon.
    QAction* spell = area.itemAction(id("ToolButton149"));
    ASSERT_NE(spell, nullptr);
    EXPECT_FALSE(spell->isEnabled());
    EXPECT_FALSE(spell->text().isEmpty());
    EXPECT_FALSE(spell->icon().isNull());
    EXPECT_TRUE(area.itemsOf(area.toolBar(id("ToolBar1"))).contains(id("ToolButton149")));

    // The menus show such an item at its place until its command arrives; then the command
    // takes over, in the menu and on the tool bar.
    QMenu* structure = window.menu(MenuId::Edit);
    QAction* properties = area.itemAction(id("ToolButton31"));
    EXPECT_TRUE(structure->actions().contains(properties));
    auto* command = new QAction(id("Place the object"), &window);
    command->setObjectName(id("ActionObjectPosition"));
    structure->addAction(command);
    area.bindCommands();
    EXPECT_FALSE(structure->actions().contains(properties));
    EXPECT_TRUE(properties->isEnabled());
    EXPECT_EQ(properties->text(), command->text());
}

TEST_F(ToolBarAreaTest, StoredLayoutIsRebuiltAndSavedAsItWas) {
    settings::WriteString(kBarsSection, id("Mine"), id("ToolButton81,NoSuchItem,ToolButton153,FontSizeCmb"));
    settings::WriteString(kBarsSection, id("Hidden"), id("ToolButton23,ToolButton24"));
    settings::WriteBool(kStyleSection, id("Hidden"), false);
    MainWindow window;
    PaneWiring panes(window);
    ToolBarArea& area = panes.toolBars()->area();

    ASSERT_EQ(area.toolBars().size(), 2);
    // The unknown identifier is left out; the missing command (speech) stays, disabled.
    EXPECT_EQ(area.itemsOf(area.toolBar(id("Mine"))),
              (QStringList{id("ToolButton81"), id("ToolButton153"), id("FontSizeCmb")}));
    EXPECT_TRUE(area.toolBar(id("Hidden"))->isHidden());
    // Items on no tool bar show in their palettes; a box on a tool bar hides its placeholder.
    EXPECT_TRUE(area.paletteShows(static_cast<int>(Palette::Format)).contains(id("ToolButton80")));
    EXPECT_FALSE(area.paletteShows(static_cast<int>(Palette::Format)).contains(id("ToolButton77")));
    EXPECT_TRUE(area.paletteShows(static_cast<int>(Palette::Format)).contains(id("ToolButton76")));

    area.save();
    EXPECT_EQ(stored(id("Mine")), (QStringList{id("ToolButton81"), id("ToolButton153"), id("FontSizeCmb")}));
    EXPECT_EQ(stored(id("Hidden")), (QStringList{id("ToolButton23"), id("ToolButton24")}));
    EXPECT_FALSE(settings::ReadBool(kStyleSection, id("Hidden"), true));
    EXPECT_TRUE(settings::ReadBool(kStyleSection, id("Mine"), false));
}

TEST_F(ToolBarAreaTest, OrderAndRowsOfTheBarsSurviveARestart) {
    // Names against the alphabet: the store lists them sorted, the order must not come from there.
    const QStringList names{id("ToolBar1"), id("ToolBar2"), id("Zeta"), id("Alpha")};
    {
        MainWindow window;
        PaneWiring panes(window);
        ToolBarArea& area = panes.toolBars()->area();
        QToolBar* zeta = area.createToolBar(id("Zeta"));
        QToolBar* alpha = area.createToolBar(id("Alpha"));
        area.moveToToolBar(id("ToolButton81"), zeta, nullptr);
        area.moveToToolBar(id("ToolButton82"), alpha, nullptr);
        // ToolBar1 moved to a last row of its own, and Alpha on the row of Zeta.
        QToolBar* first = area.toolBar(id("ToolBar1"));
        window.removeToolBar(first);
        window.addToolBarBreak(Qt::TopToolBarArea);
        window.addToolBar(Qt::TopToolBarArea, first);
        first->show();
        window.removeToolBarBreak(alpha);
        ASSERT_FALSE(window.toolBarBreak(alpha));
        area.save();
    }
    MainWindow window;
    PaneWiring panes(window);
    ToolBarArea& area = panes.toolBars()->area();
    EXPECT_EQ(area.toolBarNames(), names);
    EXPECT_EQ(area.itemsOf(area.toolBar(id("Alpha"))), QStringList{id("ToolButton82")});
    EXPECT_FALSE(window.toolBarBreak(area.toolBar(id("Alpha"))));
    EXPECT_TRUE(window.toolBarBreak(area.toolBar(id("Zeta"))));
    EXPECT_TRUE(window.toolBarBreak(area.toolBar(id("ToolBar1"))));
    EXPECT_FALSE(window.toolBarBreak(area.toolBar(id("ToolBar2"))));  // now the first row
    for (const QString& name : names)
        EXPECT_TRUE(area.toolBar(name)->isVisibleTo(&window)) << name.toStdString();
}

TEST_F(ToolBarAreaTest, MovingItemsRemovingTheLastAndResetAll) {
    MainWindow window;
    PaneWiring panes(window);
    ToolBarArea& area = panes.toolBars()->area();
    QToolBar* first = area.toolBar(id("ToolBar1"));

    // New tool bars: only valid names that nothing in the window has yet.
    EXPECT_EQ(area.createToolBar(id("3rd")), nullptr);
    EXPECT_EQ(area.createToolBar(id("toolbar1")), nullptr);
    EXPECT_EQ(area.createToolBar(id("ActionNew")), nullptr);
    QToolBar* mine = area.createToolBar(id("Mine"));
    ASSERT_NE(mine, nullptr);

    // A placeholder brings its box; an item moves from the other tool bar, before a given item.
    area.moveToToolBar(id("ToolButton163"), mine, nullptr);
    area.moveToToolBar(id("ToolButton6"), mine, area.itemAction(id("ZoomModeCmb")));
    EXPECT_EQ(area.itemsOf(mine), (QStringList{id("ToolButton6"), id("ZoomModeCmb")}));
    EXPECT_FALSE(area.itemsOf(first).contains(id("ToolButton6")));

    // Back into the palettes: the last item gone, the tool bar goes too.
    area.moveToPalette(id("ZoomModeCmb"));
    EXPECT_TRUE(area.paletteShows(static_cast<int>(Palette::View)).contains(id("ToolButton163")));
    area.moveToPalette(id("ToolButton6"));
    QApplication::processEvents();
    EXPECT_EQ(area.toolBar(id("Mine")), nullptr);
    area.save();
    EXPECT_FALSE(settings::ListValueNames(kBarsSection).contains(id("Mine")));
    EXPECT_FALSE(settings::ListValueNames(kStyleSection).contains(id("Mine")));

    // Reset all: the two defaults again, both shown.
    area.toolBar(id("ToolBar2"))->hide();
    settings::WriteBool(kStyleSection, id("ToolBar2"), false);
    area.resetAll();
    ASSERT_EQ(area.toolBarNames(), (QStringList{id("ToolBar1"), id("ToolBar2")}));
    EXPECT_EQ(area.itemsOf(area.toolBar(id("ToolBar1"))), defaultLayout()[0].items);
    EXPECT_TRUE(settings::ReadBool(kStyleSection, id("ToolBar2"), false));
    EXPECT_TRUE(settings::ListValueNames(kBarsSection).isEmpty());
}

TEST_F(ToolBarAreaTest, DroppingOnAnItemOfTheSameBarPlacesItBeyondIt) {
    settings::WriteString(kBarsSection, id("Mine"), id("ToolButton80,ToolButton81,ToolButton82"));
    settings::WriteBool(id("Settings"), id("StartDlg"), false);  // no modal start window on show
    MainWindow window;
    PaneWiring panes(window);
    window.show();
    QApplication::processEvents();
    ToolBarArea& area = panes.toolBars()->area();
    QToolBar* mine = area.toolBar(id("Mine"));
    area.setEditing(true);
    const auto drop = [&](const char* item, const char* onto) {
        QMimeData mime;
        mime.setData(QLatin1String(kItemMime), QByteArray(item));
        const QPoint at = mine->widgetForAction(area.itemAction(id(onto)))->geometry().center();
        QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(mine, &enter);
        QDropEvent event(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(mine, &event);
        QApplication::processEvents();
    };
    drop("ToolButton80", "ToolButton81");  // from the left: after it
    EXPECT_EQ(area.itemsOf(mine), (QStringList{id("ToolButton81"), id("ToolButton80"), id("ToolButton82")}));
    drop("ToolButton82", "ToolButton81");  // from the right: before it
    EXPECT_EQ(area.itemsOf(mine), (QStringList{id("ToolButton82"), id("ToolButton81"), id("ToolButton80")}));
    area.setEditing(false);
    drop("ToolButton80", "ToolButton82");  // not while the toolbar window is closed
    EXPECT_EQ(area.itemsOf(mine).last(), id("ToolButton80"));
}
