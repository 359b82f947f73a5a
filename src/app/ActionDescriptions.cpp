/*
 * Gives window and menu actions a translated status tip looked up under "describe." plus the
 * action's object name, and applies it again whenever the language changes or a menu is about to
 * show. describeAction stores the text it set in a property on the action. On a later pass it can
 * then replace only its own earlier text and leave any tip set elsewhere alone. ActionDescriptions
 * gathers actions from the window's child actions, the window's own actions, and the submenus of
 * both the window's menus and any extra menus it was given.
 */
#include "app/ActionDescriptions.h"

#include "i18n/Translator.h"

#include <QAction>
#include <QMenu>
#include <QSet>
#include <QWidget>

namespace kv {
namespace {

// The description this class gave the action last, so that it can tell its own text (which
// follows the language) from one the command set itself (which it leaves alone).
constexpr char kGiven[] = "kvDescribed";

// out doubles as the visited set: an action already collected is skipped, so a submenu reachable
// twice is walked only once.
void collectMenu(QMenu* menu, QSet<QAction*>& out) {
    if (!menu)
        return;
    for (QAction* action : menu->actions()) {
        if (out.contains(action))
            continue;
        out.insert(action);
        collectMenu(action->menu(), out);
    }
}

}  // namespace

bool describeAction(QAction* action) {
    if (!action || action->isSeparator() || action->objectName().isEmpty())
        return false;
    const QString given = action->property(kGiven).toString();
    const QString current = action->statusTip();
    // A non-empty tip that differs from the text stored in the property was set elsewhere, so it
    // is kept.
    if (!current.isEmpty() && current != given)
        return false;  // the command's own description
    const QString key = QStringLiteral("describe.") + action->objectName();
    i18n::Translator& translator = i18n::Translator::instance();
    if (!translator.contains(key))
        return false;
    const QString text = translator.text(key);
    // The property is updated even when the tip is unchanged, so later passes recognise the text
    // as this code's own.
    action->setProperty(kGiven, text);
    if (current != text)
        action->setStatusTip(text);
    return true;
}

ActionDescriptions::ActionDescriptions(QWidget& window, const QList<QMenu*>& moreMenus)
    : QObject(&window), m_window(window) {
    for (QMenu* menu : moreMenus)
        m_moreMenus.append(menu);
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, &ActionDescriptions::describe);
    // Only menus that exist when this object is constructed get the aboutToShow hook.
    for (QMenu* menu : window.findChildren<QMenu*>())
        connect(menu, &QMenu::aboutToShow, this, &ActionDescriptions::describe);
    describe();
}

void ActionDescriptions::describe() {
    QSet<QAction*> actions;
    for (QAction* action : m_window.findChildren<QAction*>())
        actions.insert(action);
    for (QAction* action : m_window.actions())
        actions.insert(action);
    for (QMenu* menu : m_window.findChildren<QMenu*>())
        collectMenu(menu, actions);
    for (QMenu* menu : m_moreMenus)
        collectMenu(menu, actions);
    // The set has already merged actions reached by more than one route, so each one is described
    // once per pass.
    for (QAction* action : actions)
        describeAction(action);
}

}  // namespace kv
