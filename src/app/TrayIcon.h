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
    // `mainTools` is the main window's Tools menu; the tray's Tools repeats its entries from
    // Clipboard Manager on (see trayTools).
    TrayIcon(MainActions& actions, QMenu* mainTools, QObject* parent);
    ~TrayIcon() override;

    static bool isAvailable();
    // The entries of the main Tools menu after Text to Speech: the program's own tools, a line,
    // the system tools.
    static QList<QAction*> trayTools(const QList<QAction*>& mainTools);
    QMenu* menu() const { return m_menu; }
    void setVisible(bool visible);
    void setToolTip(const QString& text);
    bool isVisible() const;

private:
    QSystemTrayIcon* m_icon = nullptr;
    QMenu* m_menu = nullptr;
    QMenu* m_tools = nullptr;
};

}  // namespace kv
