#include "app/toolbars/ToolBars.h"

#include "app/MainActions.h"
#include "app/MainWindow.h"
#include "app/toolbars/MenuIcons.h"
#include "app/toolbars/MenuShape.h"
#include "app/toolbars/MenuStandIns.h"
#include "app/toolbars/ToolBarArea.h"
#include "app/toolbars/ToolBarForm.h"
#include "app/toolbars/ToolBarIcons.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

namespace kv::toolbars {

ToolBars::ToolBars(MainWindow& window, const QHash<QString, QWidget*>& boxes, const QHash<QString, QMenu*>& dropDowns)
    : QObject(&window), m_window(window) {
    m_command = new QAction(&window);
    m_command->setObjectName(QStringLiteral("ActionToolbar"));
    m_command->setIcon(toolIcon("kv-toolbar"));
    // The toolbar window is made on the first trigger, through form().
    connect(m_command, &QAction::triggered, this, [this] { form().present(); });
    window.menu(MenuId::View)->addSeparator();
    window.menu(MenuId::View)->addAction(m_command);

    m_area = new ToolBarArea(window, boxes, m_command);
    // Each drop-down menu is looked up by its item identifier and attached before build(), so the
    // built bars already carry it.
    for (auto it = dropDowns.cbegin(); it != dropDowns.cend(); ++it)
        m_area->setDropDown(m_area->itemAction(it.key()), it.value());
    m_area->build();
    addMenuStandIns(window, *m_area);
    shapeMenus(window);
    giveMenuIcons(window);
    // Commands of panes made after this point.
    connect(&window, &MainWindow::startupFinished, m_area, &ToolBarArea::bindCommands);
    // Bars dragged to other rows or places are kept for the next start.
    connect(qApp, &QCoreApplication::aboutToQuit, m_area, &ToolBarArea::save);
    // retranslate runs once here, so the command has its texts before any language change.
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, &ToolBars::retranslate);
    retranslate();
}

ToolBarForm& ToolBars::form() {
    // Made on first use and kept afterwards, so every later call returns the same window.
    if (!m_form)
        m_form = new ToolBarForm(*m_area, &m_window);
    return *m_form;
}

void ToolBars::retranslate() {
    // The second text joins the Toolbar text and the customize hint with a '|'.
    applyTexts(m_command, i18n::own(i18n::OwnText::Toolbar),
               i18n::own(i18n::OwnText::Toolbar) + u'|' + i18n::own(i18n::OwnText::CustomizeToolBarsHint));
}

}  // namespace kv::toolbars
