/*
 * Hooks every main menu, plus the extra menus passed in, into the extended menu style. It then
 * builds the checkable command that turns the style on or off and appends it to the View menu.
 */
#include "app/MenuExtView.h"

#include "app/ExtendedMenuStyle.h"
#include "app/MainActions.h"
#include "app/MainWindow.h"
#include "common/SettingsStore.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"

#include <QAction>
#include <QMenu>

namespace kv {

namespace {
const QString kSection = QStringLiteral("Settings");
const QString kName = QStringLiteral("MenuExtView");
}  // namespace

QAction* addMenuExtView(MainWindow& window, const QList<QMenu*>& moreMenus) {
    ExtendedMenuStyle* style = ExtendedMenuStyle::install();
    // Menu ids are walked as the integers 0 to menuCount - 1, so every top-level menu is drawn by
    // the style.
    for (int i = 0; i < menuCount; ++i)
        ExtendedMenuStyle::addMenu(window.menu(static_cast<MenuId>(i)));
    for (QMenu* menu : moreMenus)
        ExtendedMenuStyle::addMenu(menu);

    auto* action = new QAction(&window);
    action->setObjectName(QStringLiteral("ActionMenuExtView"));
    action->setCheckable(true);
    action->setChecked(settings::ReadBool(kSection, kName, true));
    // The stored state is applied once by hand, since setChecked runs before the toggled
    // connection exists and emits nothing to it.
    style->setExtended(action->isChecked());
    // Each toggle both persists the choice and redraws the menus through the captured style.
    QObject::connect(action, &QAction::toggled, action, [style](bool on) {
        settings::WriteBool(kSection, kName, on);
        style->setExtended(on);
    });
    // The second text has the form caption, "|", hint, whose part after the first bar
    // menuDescription returns; it is rebuilt on each language change.
    const auto retranslate = [action] {
        applyTexts(action, i18n::own(i18n::OwnText::ExtendedMenuView),
                   i18n::own(i18n::OwnText::ExtendedMenuView) + u'|' + i18n::own(i18n::OwnText::ExtendedMenuViewHint));
    };
    retranslate();
    QObject::connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, action, retranslate);
    window.menu(MenuId::View)->addAction(action);
    return action;
}

}  // namespace kv
