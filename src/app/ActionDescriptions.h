#pragma once
// Descriptions for the commands that bring none of their own: most editing commands set only a
// caption and a tool tip, so their menu entries had no second line in the extended menu view and
// the status bar stayed empty while they were hovered. The text comes from the language tables
// under "describe.<object name>" ("describe.Action_bold"). A status tip a command sets itself is
// never replaced; only the ones filled here follow a change of language.

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QWidget;

namespace kv {

class ActionDescriptions : public QObject {
public:
    // Describes every command of the window and of the given further menus (the tray menu) now,
    // again after each change of language, and whenever one of the window's menus opens, so that
    // commands made later get their line too.
    ActionDescriptions(QWidget& window, const QList<QMenu*>& moreMenus);

    void describe();

private:
    QWidget& m_window;
    QList<QPointer<QMenu>> m_moreMenus;
};

// Gives the action the table's description for its object name when it has no status tip of its
// own; returns whether the action now carries a description from the tables.
bool describeAction(QAction* action);

}  // namespace kv
