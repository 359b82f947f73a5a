#pragma once
// The tray icon with its menu (Show, Tools with the system tools, Tray Icon, About, Exit). Exists only where the
// desktop offers a system tray; elsewhere the Tray Icon command is disabled.

#include <QList>
#include <QObject>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace kv {

class MainActions;

class TrayIcon : public QObject {
    Q_OBJECT
public:
    TrayIcon(MainActions& actions, const QList<QAction*>& tools, QObject* parent);
    ~TrayIcon() override;

    static bool isAvailable();
    void setVisible(bool visible);
    void setToolTip(const QString& text);
    bool isVisible() const;

private:
    QSystemTrayIcon* m_icon = nullptr;
    QMenu* m_menu = nullptr;
    QMenu* m_tools = nullptr;
};

}  // namespace kv
