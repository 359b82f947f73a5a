#pragma once
// The menu bar of the main window: the top-level menus in their fixed order, each a member
// that the panes add their commands to, and the recent-file submenu that is rebuilt each time
// it opens.

#include <QList>
#include <QObject>

#include <array>
#include <functional>
#include <utility>

class QAction;
class QMenu;
class QMenuBar;

namespace kv {

class MainActions;

enum class MenuId {
    File,
    Structure,
    Document,
    Edit,
    View,
    Insert,
    Style,
    Format,
    Paragraph,
    Table,
    Tools,
    Attachments,
    Language,
    Help,
};
constexpr int menuCount = 14;

class MainMenus : public QObject {
    Q_OBJECT
public:
    MainMenus(QMenuBar* bar, MainActions& actions, QObject* parent);

    QMenu* menu(MenuId id) const { return m_menus[static_cast<int>(id)]; }
    QMenu* recentMenu() const { return m_recent; }
    // The File menu's place for the maintenance commands (Read only, Password, Optimize, Repair):
    // insert before this separator.
    QAction* maintenanceAnchor() const { return m_maintenanceAnchor; }
    // The installed system tools at the end of the Tools menu (also offered in the tray menu).
    const QList<QAction*>& systemTools() const { return m_systemTools; }
    void retranslate();

    // Gives each title without an access key one that no other title uses: a letter of the
    // title itself, or "(&X)" after it where the language writes its keys that way.
    static QStringList withAccessKeys(const QStringList& titles);

signals:
    // A recent entry was chosen.
    void recentChosen(const QString& path);

private:
    void rebuildRecent();
    void addPlaceholders();
    bool eventFilter(QObject* watched, QEvent* event) override;

    MainActions& m_actions;
    std::array<QMenu*, menuCount> m_menus{};
    QMenu* m_recent = nullptr;
    QAction* m_maintenanceAnchor = nullptr;
    QList<QAction*> m_systemTools;
    // Disabled entries of commands still to come, with the caption each one reads.
    QList<std::pair<QAction*, std::function<QString()>>> m_placeholders;
};

}  // namespace kv
