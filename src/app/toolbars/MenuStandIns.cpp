/*
 * Puts the tool-bar item actions whose commands are not bound yet into the Structure, Document,
 * Edit, Tools and Help menus, each at a set place among the entries those menus already hold. The
 * same QAction then sits both on a tool bar and in a menu until ToolBarArea::bindItem finds its
 * command and removes it from every menu. Places are found by object name. Where an anchor is
 * missing, an entry goes to the menu's end or is left out, depending on the case.
 */
#include "app/toolbars/MenuStandIns.h"

#include "app/MainWindow.h"
#include "app/toolbars/ToolBarArea.h"
#include "i18n/Translator.h"

#include <QAction>
#include <QMenu>

namespace kv::toolbars {

namespace {

QAction* byName(QMenu* menu, const char* name) {
    for (QAction* action : menu->actions())
        if (action->objectName() == QLatin1String(name))
            return action;
    return nullptr;
}

// The separator that follows `action` in `menu`, or null.
QAction* nextSeparator(QMenu* menu, QAction* action) {
    const QList<QAction*> actions = menu->actions();
    const qsizetype at = actions.indexOf(action);
    // An action that is not in the menu gives at = -1, and the at >= 0 test then ends the loop at
    // once and returns null.
    for (qsizetype i = at + 1; at >= 0 && i < actions.size(); ++i)
        if (actions[i]->isSeparator())
            return actions[i];
    return nullptr;
}

QAction* separator(QMenu* menu) {
    auto* line = new QAction(menu);
    line->setSeparator(true);
    return line;
}

}  // namespace

void addMenuStandIns(MainWindow& window, ToolBarArea& area) {
    // Only items whose command is still missing stand in.
    const auto standIn = [&area](const char* id) -> QAction* {
        QAction* item = area.itemAction(QString::fromLatin1(id));
        return item && !item->property("kvBound").toBool() ? item : nullptr;
    };
    // Null entries are skipped; a null `before` appends at the end of the menu.
    const auto insert = [](QMenu* menu, QAction* before, std::initializer_list<QAction*> actions) {
        for (QAction* action : actions)
            if (action)
                menu->insertAction(before, action);
    };

    // Structure: Search after Delete; Export, Import and Properties at the end.
    QMenu* structure = window.menu(MenuId::Structure);
    // Without a separator after Delete, Search goes to the end; without Delete, it is not placed
    // at all.
    if (QAction* remove = byName(structure, "ActionDelete"))
        insert(structure, nextSeparator(structure, remove), {standIn("ToolButton169")});
    QAction* exportItem = standIn("ToolButton172");
    QAction* importItem = standIn("ToolButton173");
    QAction* properties = standIn("ToolButton174");
    if (exportItem || importItem)
        insert(structure, nullptr, {separator(structure), exportItem, importItem});
    if (properties)
        insert(structure, nullptr, {separator(structure), properties});

    // Document: the note's export first; Statistics after Print; the background before the page
    // numbers.
    QMenu* document = window.menu(MenuId::Document);
    const QList<QAction*> documentActions = document->actions();
    // Taken before any insert, so the note's export lands in front of what was first; an empty
    // menu gives null and so an append.
    QAction* first = documentActions.value(0, nullptr);
    if (QAction* noteExport = standIn("ToolButton3"))
        insert(document, first, {noteExport, separator(document)});
    if (QAction* print = byName(document, "Action_print")) {
        // Read again because the insert above shifted positions. Statistics goes right after
        // Print, or to the end when Print is last.
        const QList<QAction*> after = document->actions();
        insert(document, after.value(after.indexOf(print) + 1, nullptr), {standIn("ToolButton5")});
    }
    QAction* pageNumbers = byName(document, "Action_pageNumbers");
    QAction* background = standIn("ToolButton12");
    QAction* backgroundColor = standIn("ToolButton13");
    if (background || backgroundColor)
        insert(document, pageNumbers, {background, backgroundColor, separator(document)});

    // Edit: Search and Replace, then the object commands, at the end.
    QMenu* edit = window.menu(MenuId::Edit);
    QAction* search = standIn("ToolButton29");
    QAction* replace = standIn("ToolButton30");
    if (search || replace)
        insert(edit, nullptr, {separator(edit), search, replace});
    QAction* position = standIn("ToolButton31");
    QAction* objectProperties = standIn("ToolButton32");
    if (position || objectProperties)
        insert(edit, nullptr, {separator(edit), position, objectProperties});

    // Tools: spelling and thesaurus first.
    QMenu* tools = window.menu(MenuId::Tools);
    QAction* toolsFirst = tools->actions().value(0, nullptr);
    QAction* spell = standIn("ToolButton149");
    // Only the spelling check gates the group. Its separator is added even when the other three
    // items are already bound.
    if (spell)
        insert(tools, toolsFirst,
               {spell, standIn("ToolButton150"), standIn("ToolButton151"), standIn("ToolButton152"), separator(tools)});

    // Help: Help first.
    QMenu* help = window.menu(MenuId::Help);
    if (QAction* helpItem = standIn("ToolButton157"))
        insert(help, help->actions().value(0, nullptr), {helpItem, separator(help)});
}

}  // namespace kv::toolbars
