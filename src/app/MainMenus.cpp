#include "app/MainMenus.h"

#include "app/MainActions.h"
#include "app/RecentFiles.h"
#include "app/SystemTools.h"
#include "i18n/Translator.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace kv {
using i18n::cmd;
using i18n::own;

MainMenus::MainMenus(QMenuBar* bar, MainActions& actions, QObject* parent) : QObject(parent), m_actions(actions) {
    static constexpr const char* names[menuCount] = {
        "FileMenu",   "StructureMenu", "DocumentMenu", "EditMenu",  "ViewMenu",        "InsertMenu",   "StyleMenu",
        "FormatMenu", "ParagraphMenu", "TableMenu",    "ToolsMenu", "AttachmentsMenu", "LanguageMenu", "HelpMenu"};
    for (int i = 0; i < menuCount; ++i) {
        m_menus[i] = bar->addMenu(QString());
        m_menus[i]->setObjectName(QString::fromLatin1(names[i]));
    }

    QMenu* file = menu(MenuId::File);
    // Another instance or the start window may have changed an option since the last look.
    connect(file, &QMenu::aboutToShow, &actions, &MainActions::loadOptions);
    file->addAction(actions.newFile);
    file->addAction(actions.open);
    m_recent = file->addMenu(QString());
    m_recent->setObjectName(QStringLiteral("RecentMenu"));
    connect(m_recent, &QMenu::aboutToShow, this, &MainMenus::rebuildRecent);
    rebuildRecent();  // so that the submenu is never empty and can open
    file->addAction(actions.samples);
    m_maintenanceAnchor = file->addSeparator();
    file->addAction(actions.trayIcon);
    file->addAction(actions.startDlg);
    file->addSeparator();
    file->addAction(actions.exit);

    QMenu* document = menu(MenuId::Document);
    document->addAction(actions.askSave);

    // The system tools close the Tools menu; panes insert their commands before them.
    QMenu* tools = menu(MenuId::Tools);
    for (const SystemTool& tool : findSystemTools()) {
        QAction* item = tools->addAction(tool.caption);
        item->setStatusTip(tool.path);
        item->setToolTip(tool.path);
        m_systemTools.append(item);
        connect(item, &QAction::triggered, this, [tool] { launchSystemTool(tool); });
    }

    QMenu* help = menu(MenuId::Help);
    help->addAction(actions.homepage);
    help->addAction(actions.samples);
    help->addSeparator();
    help->addAction(actions.info);

    retranslate();
}

void MainMenus::retranslate() {
    const QString captions[menuCount] = {cmd(13), own(22), own(23), cmd(14), cmd(23), cmd(18), cmd(55),
                                         cmd(15), cmd(17), cmd(19), cmd(24), own(24), own(25), cmd(21)};
    for (int i = 0; i < menuCount; ++i)
        m_menus[i]->setTitle(captions[i]);
    m_recent->setTitle(cmd(57));
    m_recent->menuAction()->setStatusTip(own(145));
}

void MainMenus::rebuildRecent() {
    m_recent->clear();
    const QStringList list = recent::read();
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        const QString path = *it;
        QAction* item = m_recent->addAction(path);
        item->setToolTip(path);
        item->setStatusTip(path);
        item->setEnabled(recent::isAvailable(path));
        connect(item, &QAction::triggered, this, [this, path] { emit recentChosen(path); });
    }
    if (!list.isEmpty()) {
        m_recent->addSeparator();
        m_recent->addAction(m_actions.clearRecent);
    }
    m_recent->addAction(m_actions.autoLoad);
}

}  // namespace kv
