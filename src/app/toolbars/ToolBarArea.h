#pragma once
// The tool bars of the main window: one movable QToolBar per stored tool bar in the window's
// tool-bar area, each holding items of the palettes (ToolBarCatalog). Every item is an action of
// its own that mirrors its command (caption, icon, enabled and checked state, drop-down) and
// runs it; an item whose command is missing in this build is shown disabled. The five boxes of
// the editor are items too, carried in a holder widget each.
//
// Builds the tool bars from the stored layout at start, saves the layout, moves items between
// tool bars and the palettes (the toolbar window drives that), creates and resets tool bars, and
// owns the context menu of the tool-bar area (one check entry per tool bar, then Toolbar).

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;
class QWidget;
class QWidgetAction;

namespace kv::toolbars {

struct ToolItem;

// The MIME type that carries an item identifier in a drag.
extern const char* const kItemMime;

class ToolBarArea : public QObject {
    Q_OBJECT
public:
    // `boxes` are the editor's boxes by their names ("ZoomModeCmb" ...); missing ones are left out.
    ToolBarArea(QMainWindow& window, const QHash<QString, QWidget*>& boxes, QAction* toolbarCommand);
    ~ToolBarArea() override;

    // Builds the tool bars from the stored layout (the defaults without one).
    void build();
    // Writes the layout of every tool bar; hidden ones keep their items.
    void save() const;
    // Every item back to its palette, every tool bar gone, the layout saved and built again.
    void resetAll();
    // Looks again for commands that were missing when the items were made.
    void bindCommands();

    // An empty tool bar of that name as a new row; null when the name is not valid or taken.
    QToolBar* createToolBar(const QString& name);
    QList<QToolBar*> toolBars() const;
    QStringList toolBarNames() const;
    QToolBar* toolBar(const QString& name) const;
    // The identifiers on a tool bar, left to right.
    QStringList itemsOf(const QToolBar* bar) const;
    // Whether `name` is taken by another object of the main window.
    bool isNameTaken(const QString& name) const;

    // The item's action (for a box, the holder's action); null for unknown identifiers.
    QAction* itemAction(const QString& id) const;
    QString idOf(const QAction* action) const;
    // The identifiers of a palette that are on no tool bar, in palette order; a box on a tool bar
    // hides its placeholder.
    QStringList paletteShows(int palette) const;
    // Moves an item (a placeholder moves its box) onto `bar` before `before` (at the end when
    // null). A tool bar left without items is removed.
    void moveToToolBar(const QString& id, QToolBar* bar, QAction* before);
    // Puts an item back into its palette.
    void moveToPalette(const QString& id);

    // The menu the item's button drops down. Set on the buttons, never on the item's action: a
    // menu given to an action answers menuAction() with that action from then on, which would
    // cut the menu's own entry in the main menus off from its enabled state and title.
    void setDropDown(QAction* item, QMenu* menu);
    QMenu* dropDownOf(const QAction* item) const { return m_dropDowns.value(item); }

    // While the toolbar window is open, a press on an item drags it instead of running it.
    void setEditing(bool on);
    bool isEditing() const { return m_editing; }

    QMenu* contextMenu();

signals:
    // Items moved, tool bars came or went.
    void layoutChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ItemToolBar;
    void makeItems();
    QAction* makeItem(const ToolItem& item);
    void bindItem(QAction* proxy, QAction* command);
    void retranslate();
    void watch(QWidget* widget);
    void dropOn(QToolBar* bar, const QString& id, const QPoint& pos);
    QToolBar* barHolding(const QAction* action) const;
    void removeIfEmpty(QToolBar* bar);
    void fillContextMenu();

    QMainWindow& m_window;
    QPointer<QAction> m_toolbarCommand;
    QHash<QString, QAction*> m_items;
    QHash<const QAction*, QString> m_ids;
    QHash<const QAction*, QPointer<QMenu>> m_dropDowns;
    // Each box with the holder that carries it on a tool bar and the parent it came from.
    struct Box {
        QPointer<QWidget> box;
        QPointer<QWidget> home;
        QWidgetAction* action = nullptr;
    };
    QHash<QString, Box> m_boxes;
    QList<QPointer<QToolBar>> m_bars;
    QMenu* m_menu = nullptr;
    bool m_editing = false;
};

}  // namespace kv::toolbars
