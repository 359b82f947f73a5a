/*
 * Creates the exchange actions over the window's knowledge base and tree and adds the import entry
 * to the Structure menu. It also ties their refresh to the signals that change what they may do.
 */
#include "app/ExchangeWiring.h"

#include "app/MainMenus.h"
#include "app/MainWindow.h"
#include "exchange/ExchangeActions.h"
#include "store/MaintenanceActions.h"
#include "tree/TreePanel.h"

#include <QAction>
#include <QMenu>

namespace kv {

void wireExchange(MainWindow& window, TreePanel& tree, MaintenanceActions& maintenance) {
    auto* actions = new exchange::ExchangeActions(&window, window.knowledgeBase(), tree);
    // The export entries are found by their names (the Export submenu and the tool bars).
    window.menu(MenuId::Structure)->addAction(actions->importAction());
    // One lambda serves every refresh trigger below.
    const auto update = [actions] { actions->updateActions(); };
    QObject::connect(&window, &MainWindow::knowledgeBaseOpened, actions, update);
    QObject::connect(&window, &MainWindow::knowledgeBaseClosed, actions, update);
    QObject::connect(&maintenance, &MaintenanceActions::reopened, actions, update);
    QObject::connect(&maintenance, &MaintenanceActions::readOnlyChanged, actions, update);
    // Also refreshed as the Structure menu is about to open, so its entries show the state of that
    // moment.
    QObject::connect(window.menu(MenuId::Structure), &QMenu::aboutToShow, actions, update);
    QObject::connect(actions, &exchange::ExchangeActions::fileChanged, &tree, &TreePanel::treeChanged);
}

}  // namespace kv
