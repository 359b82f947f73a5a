#include "app/TrayIcon.h"

#include "app/MainActions.h"
#include "i18n/Translator.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QSystemTrayIcon>

namespace kv {

bool TrayIcon::isAvailable() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

TrayIcon::TrayIcon(MainActions& actions, const QList<QAction*>& tools, QObject* parent) : QObject(parent) {
    m_menu = new QMenu;
    m_menu->addAction(actions.show);
    m_menu->addSeparator();
    if (!tools.isEmpty()) {
        m_tools = m_menu->addMenu(i18n::cmd(24));
        m_tools->addActions(tools);
        connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this,
                [this] { m_tools->setTitle(i18n::cmd(24)); });
    }
    m_menu->addAction(actions.trayIcon);
    m_menu->addAction(actions.info);
    m_menu->addSeparator();
    m_menu->addAction(actions.exit);

    m_icon = new QSystemTrayIcon(this);
    const QIcon icon = QApplication::windowIcon();
    m_icon->setIcon(icon.isNull() ? QApplication::style()->standardIcon(QStyle::SP_ComputerIcon) : icon);
    m_icon->setToolTip(QStringLiteral("Kelvora"));
    m_icon->setContextMenu(m_menu);
    QAction* show = actions.show;
    connect(m_icon, &QSystemTrayIcon::activated, this, [show](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            show->trigger();
    });
}

TrayIcon::~TrayIcon() {
    delete m_menu;
}

void TrayIcon::setVisible(bool visible) {
    m_icon->setVisible(visible);
}
void TrayIcon::setToolTip(const QString& text) {
    m_icon->setToolTip(text);
}
bool TrayIcon::isVisible() const {
    return m_icon->isVisible();
}

}  // namespace kv
