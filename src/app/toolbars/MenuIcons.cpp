/*
 * Gives icons to menu entries that have none. It looks them up by the command's object name, then
 * by name prefix, then by the menu the entry is in, and falls back to the zoom, inherited or
 * option icon. giveIcons walks a menu and its submenus and calls watch on each. watch connects a
 * menu's opening once and runs a second pass after the opening, for menus their owners refill
 * then. giveMenuIcons covers all main menus at once and again when start-up has finished.
 */
#include "app/toolbars/MenuIcons.h"

#include "app/MainWindow.h"
#include "app/toolbars/ToolBarIcons.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QTimer>

namespace kv::toolbars {

namespace {

// Commands of the menus by object name.
const QHash<QString, const char*>& byCommand() {
    // A function-local static: built on the first call, then shared.
    static const QHash<QString, const char*> table = {
        {"ActionFileExt", "kv-file-type"},
        {"ActionAutoLoad", "kv-auto-load"},
        {"ActionClearRecent", "kv-clear-list"},
        {"ActionStartDlg", "kv-start-window"},
        {"ActionMiniToTray", "kv-tray"},
        {"ActionShow", "kv-show-window"},
        {"ActionAskSave", "kv-confirm"},
        {"ActionMenuExtView", "kv-menu-ext-view"},
        {"ActionDefaultFont", "preferences-desktop-font"},
        {"ActionSamples", "kv-examples"},
        {"ActionHomepage", "go-home"},
        {"ActionInfo", "help-about"},
        {"ActionHelp", "help-contents"},
        {"ActionClose", "application-exit"},
        {"Action_pasteText", "kv-paste-text"},
        {"Action_pasteSpecial", "kv-paste-special"},
        {"Action_printPreview", "document-print-preview"},
        {"ActionUndo", "edit-undo"},
        {"ActionRedo", "edit-redo"},
        {"Action_showAnchors", "kv-anchor"},
        {"ActionInsertAnchor", "kv-anchor"},
        {"ActionFindNext", "go-down"},
        {"ActionFindPrevious", "go-up"},
        {"Action_clearFormat", "kv-clear-text-format"},
        {"Action_insertTableDialog", "kv-table"},
        {"ActionAttachSelectProgram", "kv-open-external"},
        {"ActionAttachConfirmSave", "document-save-as"},
        {"ActionAttachImportFolder", "list-add"},
        {"ActionAttachCut", "edit-cut"},
        {"ActionAttachSelectAll", "edit-select-all"},
        {"ActionAttachFolderUp", "go-up"},
    };
    return table;
}

// Entries without a name of their own, by the menu they are made in.
const QHash<QString, const char*>& byMenu() {
    static const QHash<QString, const char*> table = {
        {"RecentMenu", "document-open-recent"},
        {"LanguageMenu", "preferences-desktop-locale"},
        {"ToolsMenu", "kv-system-tool"},
        {"AttachmentsMenu", "kv-attachment"},
        {"StyleMenu", "kv-styles"},
    };
    return table;
}

// Entries of a submenu without a name of their own (zoom steps, ruler units) show the
// submenu's icon; choices among options the option sign.
void giveIcons(QMenu* menu);

// Menus rebuilt on opening by their owners may do so after this look: a second look follows
// once the opening is done.
void watch(QMenu* menu) {
    // The property marks a watched menu. giveIcons calls watch on every pass, so without this mark
    // each opening would add another connection.
    if (menu->property("kvIconsWatched").toBool())
        return;
    menu->setProperty("kvIconsWatched", true);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        giveIcons(menu);
        // The zero-delay timer runs after the current opening is handled, when other aboutToShow
        // handlers have refilled the menu. The menu as context drops the call if the menu is
        // deleted first.
        QTimer::singleShot(0, menu, [menu] { giveIcons(menu); });
    });
}

void giveIcons(QMenu* menu) {
    watch(menu);
    // The icon of the entry that opens this menu is given to children that match nothing by name.
    const QIcon inherited = menu->menuAction()->icon();
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        if (QMenu* sub = action->menu()) {
            // The entry that opens a submenu is skipped; only the submenu's own entries get icons.
            giveIcons(sub);
            continue;
        }
        // Existing icons are kept, so repeated passes do not overwrite them.
        if (!action->icon().isNull())
            continue;
        // A name lookup comes first. Otherwise: text ending in '%' (for example "150%") gets the
        // zoom icon, then the inherited icon, then checkable entries get the option icon. An entry
        // matching none of these stays without an icon.
        if (const char* name = menuIconName(*action, menu->objectName()))
            action->setIcon(toolIcon(name));
        else if (action->text().endsWith(u'%'))
            action->setIcon(toolIcon("kv-zoom"));
        else if (!inherited.isNull())
            action->setIcon(inherited);
        else if (action->isCheckable())
            action->setIcon(toolIcon("kv-option"));
    }
}

}  // namespace

const char* menuIconName(const QAction& action, const QString& menuName) {
    const QString command = action.objectName();
    // The exact command table comes before the prefix rules, and both come before the menu table.
    if (const char* name = byCommand().value(command, nullptr))
        return name;
    if (command.startsWith(QLatin1String("Action_style_")))
        return "kv-styles";
    if (command.startsWith(QLatin1String("Action_case")))
        return "kv-change-case";
    return byMenu().value(menuName, nullptr);
}

void giveMenuIcons(MainWindow& window) {
    // Each index from 0 below menuCount is cast to a MenuId.
    for (int i = 0; i < menuCount; ++i)
        giveIcons(window.menu(static_cast<MenuId>(i)));
    // A second pass after start-up for entries added during it.
    QObject::connect(&window, &MainWindow::startupFinished, &window, [&window] {
        for (int i = 0; i < menuCount; ++i)
            giveIcons(window.menu(static_cast<MenuId>(i)));
    });
}

}  // namespace kv::toolbars
