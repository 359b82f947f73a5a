/*
 * Checks the layout, icons, captions and status-bar descriptions of the main window's menus, and
 * which tools the tray keeps. The fixture points the settings store at a file in a fresh temporary
 * directory for each test, so each MainWindow built with its PaneWiring starts from empty
 * settings. Menus are opened by emitting aboutToShow before they are read. shape() turns one menu
 * into a list of names, and collect() walks every submenu to gather the commands at the leaves.
 * The description test switches the shared translator to German and back to English (US).
 */
#include "app/ActionDescriptions.h"
#include "app/MainMenus.h"
#include "app/MainWindow.h"
#include "app/PaneWiring.h"
#include "app/TrayIcon.h"
#include "app/toolbars/MenuIcons.h"
#include "common/SettingsStore.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "support/TempDir.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <functional>

using namespace kv;

namespace {

class MenuShapeTest : public ::testing::Test {
protected:
    // Each test gets its own settings file, so values stored by one window do not reach the next
    // test.
    MenuShapeTest() { settings::setStoreFile(m_dir.file(QStringLiteral("settings.ini"))); }
    // Resets the store file while the temporary directory still exists; members such as m_dir are
    // destroyed only after this body runs.
    ~MenuShapeTest() override { settings::setStoreFile({}); }

    // The entries of a menu by name as a user sees them: "-" for a line, a submenu by its name.
    static QStringList shape(QMenu* menu) {
        // Hidden actions are skipped so the list matches what is drawn. A submenu adds one name
        // rather than its entries, so Structure's Export appears as the single item ExportMenu.
        QStringList out;
        for (QAction* action : menu->actions()) {
            if (!action->isVisible())
                continue;
            if (action->isSeparator())
                out.append(QStringLiteral("-"));
            else if (action->menu())
                out.append(action->menu()->objectName());
            else
                out.append(action->objectName());
        }
        return out;
    }

    // Holds the settings file for as long as the fixture lives.
    test::TempDir m_dir;
};

// Every entry of every menu, submenus included, with the menu it is in.
void collect(QMenu* menu, QList<QPair<QAction*, QMenu*>>& out) {
    // processEvents lets work queued by the opening run before the actions are read.
    emit menu->aboutToShow();  // entries made on opening
    QCoreApplication::processEvents();
    for (QAction* action : menu->actions()) {
        // A widget in a menu (the table size grid) draws itself; an icon would not show.
        if (action->isSeparator() || qobject_cast<QWidgetAction*>(action))
            continue;
        // A submenu entry is not recorded itself. Its leaves are recorded instead, each paired
        // with the innermost menu that holds it, so failure messages name that menu.
        if (action->menu())
            collect(action->menu(), out);
        else
            out.append({action, menu});
    }
}

}  // namespace

TEST_F(MenuShapeTest, MenusHaveTheirFinalOrder) {
    MainWindow window;
    PaneWiring panes(window);
    QMenu* structure = window.menu(MenuId::Structure);
    // Opening Structure first puts any entries it adds on opening into the shape.
    emit structure->aboutToShow();
    const QStringList tree = shape(structure);
    // at() gives -1 for an absent name. The ASSERT below stops the test there, so
    // tree.value(at("ExportMenu") - 1) never looks up -2.
    const auto at = [&](const char* name) { return tree.indexOf(QString::fromLatin1(name)); };
    // Export is a submenu after Move Down, then Import, a line, Properties last.
    ASSERT_GE(at("ExportMenu"), 0);
    EXPECT_LT(at("ActionMoveDown"), at("ExportMenu")) << tree.join(u' ').toStdString();
    EXPECT_EQ(tree.value(at("ExportMenu") - 1), QStringLiteral("-"));
    // last() needs a non-empty list, which the ASSERT on ExportMenu already guarantees.
    EXPECT_EQ(tree.last(), QStringLiteral("ActionNodeInfo")) << tree.join(u' ').toStdString();
    QMenu* exports = window.findChild<QMenu*>(QStringLiteral("ExportMenu"));
    EXPECT_EQ(shape(exports), (QStringList{QStringLiteral("ActionExportKvr"), QStringLiteral("ActionExportHtml"),
                                           QStringLiteral("ActionExportChm"), QStringLiteral("ActionExportPdf"),
                                           QStringLiteral("ActionExportIdList")}));
    // Before the Export submenu is opened, each of its entries must be disabled and must have a
    // caption.
    for (QAction* entry : exports->actions())
        EXPECT_FALSE(entry->isEnabled() || entry->text().isEmpty()) << entry->objectName().toStdString();

    // The export commands took their stand-ins' places.
    emit exports->aboutToShow();
    // toBool() of an absent property is false, so entries that never had kvStandIn pass.
    for (QAction* entry : exports->actions())
        EXPECT_FALSE(entry->property("kvStandIn").toBool()) << entry->objectName().toStdString();

    QMenu* edit = window.menu(MenuId::Edit);
    emit edit->aboutToShow();
    const QStringList editShape = shape(edit);
    // Undo and Redo (those of the focused pane) come first.
    EXPECT_EQ(editShape.mid(0, 3),
              (QStringList{QStringLiteral("ActionUndo"), QStringLiteral("ActionRedo"), QStringLiteral("-")}));
    // indexOf gives -1 when Paste Special is absent. The ASSERT stops the test before special + 1
    // and special + 2 would read positions 0 and 1.
    const qsizetype special = editShape.indexOf(QStringLiteral("Action_pasteSpecial"));
    ASSERT_GE(special, 0) << editShape.join(u' ').toStdString();
    // The ClipManMenu submenu sits right after Paste Special, with a separator after it.
    EXPECT_EQ(editShape.value(special + 1), QStringLiteral("ClipManMenu"));
    EXPECT_EQ(editShape.value(special + 2), QStringLiteral("-"));

    QMenu* document = window.menu(MenuId::Document);
    emit document->aboutToShow();
    const QStringList doc = shape(document);
    // The note's Import is the Insert menu's file command under the caption Import.
    EXPECT_EQ(doc.value(0), QStringLiteral("ActionDocumentImport")) << doc.join(u' ').toStdString();
    // actions() includes hidden entries, unlike doc. Here the first raw action's caption must
    // equal the own-text Import string.
    EXPECT_EQ(document->actions().value(0)->text(), i18n::own(i18n::OwnText::Import));
    // Action_file must not be listed in Document under its own name.
    EXPECT_FALSE(doc.contains(QStringLiteral("Action_file")));
    // If ActionSave were missing, save would be -1. value() returns an empty string for positions
    // -2 to 1, so the checks fail rather than crash.
    const qsizetype save = doc.indexOf(QStringLiteral("ActionSave"));
    EXPECT_EQ(doc.value(save - 1), QStringLiteral("ActionAskSave"));
    EXPECT_EQ(doc.value(save + 1), QStringLiteral("Action_print"));
    EXPECT_EQ(doc.value(save + 2), QStringLiteral("ActionStat"));

    // A line between Examples and the file's maintenance.
    const QList<QAction*> file = window.menu(MenuId::File)->actions();
    // The loop stops one short of the end so file[i + 1] stays in range. The File menu is read as
    // it is, without aboutToShow.
    for (qsizetype i = 0; i + 1 < file.size(); ++i)
        if (file[i]->objectName() == QLatin1String("ActionSamples"))
            EXPECT_TRUE(file[i + 1]->isSeparator());
}

TEST_F(MenuShapeTest, EveryCommandOfTheMenusHasAnIconAndACaption) {
    MainWindow window;
    PaneWiring panes(window);
    // Emitting startupFinished lets handlers connected to it run before the menus are walked.
    emit window.startupFinished();
    QList<QPair<QAction*, QMenu*>> entries;
    // Menus are reached by casting 0 to menuCount - 1 to MenuId, which relies on the ids being
    // consecutive from 0.
    for (int i = 0; i < menuCount; ++i)
        collect(window.menu(static_cast<MenuId>(i)), entries);
    // The lower bound stops an empty walk from passing, because both lists below would then be
    // empty too.
    ASSERT_GT(entries.size(), 100);
    QStringList missing;
    for (const auto& [action, menu] : entries)
        if (action->icon().isNull())
            missing.append(menu->objectName() + u'/' + action->objectName() + u'/' + action->text());
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();

    // ... and a caption: an entry whose texts were never set shows as an empty line.
    QStringList uncaptioned;
    for (const auto& [action, menu] : entries)
        if (QString(action->text()).remove(u'&').trimmed().isEmpty())
            uncaptioned.append(menu->objectName() + u'/' + action->objectName());
    EXPECT_TRUE(uncaptioned.isEmpty()) << uncaptioned.join(u'\n').toStdString();
}

// trayTools keeps what follows ActionSpeech. ActionSpell, the first separator and ActionSpeech are
// dropped, and the other five come back in order, the separator before calc included. An empty
// list gives an empty result.
TEST(TrayMenuTest, TheTrayRepeatsTheToolsAfterTextToSpeech) {
    QObject owner;
    // Each action is parented to owner, which deletes them when the test ends. The caption equals
    // the object name.
    auto make = [&owner](const char* name, bool separator = false) {
        auto* a = new QAction(QString::fromLatin1(name), &owner);
        a->setObjectName(QString::fromLatin1(name));
        a->setSeparator(separator);
        return a;
    };
    QAction* line = make("-", true);
    QAction* clip = make("ActionClipMan");
    QAction* shot = make("ActionScreenshot");
    QAction* viewer = make("ActionFileViewer");
    QAction* calc = make("calc");
    const QList<QAction*> tools{
        make("ActionSpell"), make("-", true), make("ActionSpeech"), clip, shot, viewer, line, calc};
    EXPECT_EQ(TrayIcon::trayTools(tools), (QList<QAction*>{clip, shot, viewer, line, calc}));
    EXPECT_TRUE(TrayIcon::trayTools({}).isEmpty());
}

TEST_F(MenuShapeTest, EveryCommandOfTheMenusHasADescriptionInEachLanguage) {
    i18n::Translator& translator = i18n::Translator::instance();
    // The language is chosen before the window exists, so the descriptions are first filled in
    // English (US).
    ASSERT_TRUE(translator.selectLanguage(QStringLiteral("English (US)")).ok());
    MainWindow window;
    PaneWiring panes(window);
    emit window.startupFinished();
    QAction* save = window.findChild<QAction*>(QStringLiteral("ActionSave"));
    QAction* bold = window.findChild<QAction*>(QStringLiteral("Action_bold"));
    // Both actions must exist, because the checks after the walk read their status tips.
    ASSERT_TRUE(save && bold);
    // Every named entry, those that open a submenu included.
    const auto undescribed = [&window] {
        QStringList out;
        // std::function lets the walk call itself for submenus. Only object names starting with
        // "Action" must have a tip, and a tip of only whitespace counts as missing.
        const std::function<void(QMenu*)> walk = [&](QMenu* menu) {
            emit menu->aboutToShow();
            for (QAction* action : menu->actions()) {
                if (action->objectName().startsWith(QLatin1String("Action")) && action->statusTip().trimmed().isEmpty())
                    out.append(menu->objectName() + u'/' + action->objectName() + u'/' + action->text());
                if (action->menu())
                    walk(action->menu());
            }
        };
        for (int i = 0; i < menuCount; ++i)
            walk(window.menu(static_cast<MenuId>(i)));
        // trayMenu() may return null, and the tray is walked only when it exists.
        if (QMenu* tray = window.trayMenu())
            walk(tray);
        return out;
    };
    // gtest evaluates the streamed message only on failure, so the second undescribed() call runs
    // only then.
    EXPECT_TRUE(undescribed().isEmpty()) << undescribed().join(u'\n').toStdString();
    // Kept to show later that the tip changes with German and comes back with English.
    const QString englishBold = bold->statusTip();
    // A submenu's entry is described too.
    QAction* borders = nullptr;
    // Action_cellBorders opens a submenu, yet it must carry the translator's
    // describe.Action_cellBorders text.
    for (QAction* entry : window.menu(MenuId::Table)->actions())
        if (entry->objectName() == QLatin1String("Action_cellBorders"))
            borders = entry;
    ASSERT_TRUE(borders && borders->menu());
    EXPECT_EQ(borders->statusTip(), translator.text(QStringLiteral("describe.Action_cellBorders")));
    // A command's own description stays its own.
    EXPECT_EQ(save->statusTip(), i18n::own(i18n::OwnText::SaveChangesHint));

    ASSERT_TRUE(translator.selectLanguage(QStringLiteral("German")).ok());
    EXPECT_TRUE(undescribed().isEmpty()) << undescribed().join(u'\n').toStdString();
    // The German tip must differ from the English one and equal the German table's text. This
    // shows the tips were refreshed by the language switch.
    EXPECT_NE(bold->statusTip(), englishBold);
    EXPECT_EQ(bold->statusTip(), translator.text(QStringLiteral("describe.Action_bold")));
    // Save keeps its own hint in German too, rather than a table description.
    EXPECT_EQ(save->statusTip(), i18n::own(i18n::OwnText::SaveChangesHint));
    // The translator is one shared instance, so English is restored for the tests that follow.
    ASSERT_TRUE(translator.selectLanguage(QStringLiteral("English (US)")).ok());
    EXPECT_EQ(bold->statusTip(), englishBold);
}

TEST(ActionDescriptionTest, OnlyEmptyOrOwnDescriptionsAreFilled) {
    i18n::Translator& translator = i18n::Translator::instance();
    ASSERT_TRUE(translator.selectLanguage(QStringLiteral("English (US)")).ok());
    // The ASSERT rules out text() returning the key unchanged, so a real description is compared.
    const QString english = translator.text(QStringLiteral("describe.Action_bold"));
    ASSERT_NE(english, QStringLiteral("describe.Action_bold"));
    QAction bold;
    bold.setObjectName(QStringLiteral("Action_bold"));
    // In the cases below, describeAction returns true only when it fills an empty tip.
    EXPECT_TRUE(describeAction(&bold));
    EXPECT_EQ(bold.statusTip(), english);
    // Set by the command itself later: kept, also across a change of language.
    bold.setStatusTip(QStringLiteral("Own words"));
    // A tip that is already set is left alone, and the call reports false.
    EXPECT_FALSE(describeAction(&bold));
    EXPECT_EQ(bold.statusTip(), QStringLiteral("Own words"));
    // No description in the tables, or no stable name: nothing is made up.
    QAction unknown;
    unknown.setObjectName(QStringLiteral("Action_noSuchCommand"));
    QAction unnamed;
    // With ||, describeAction(&unnamed) runs only when the first call returned false. The next
    // line checks that both tips stayed empty.
    EXPECT_FALSE(describeAction(&unknown) || describeAction(&unnamed));
    EXPECT_TRUE(unknown.statusTip().isEmpty() && unnamed.statusTip().isEmpty());
}
