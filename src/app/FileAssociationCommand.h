#pragma once
// "Associate with file extension *.kvr" of the File menu: checking it makes this program the
// user's default for .kvr files, unchecking it takes that back. The check mark is read back from
// the user's settings each time the menu opens, so a change made elsewhere shows.

#include <QObject>

class QAction;
class QMenu;
class QWidget;

namespace kv {

class FileAssociationCommand : public QObject {
    Q_OBJECT
public:
    // `action` is checkable; `fileMenu` holds it; errors are shown over `window`.
    FileAssociationCommand(QAction* action, QMenu* fileMenu, QWidget* window);

    // Sets the check mark from the current association.
    void refresh();

private:
    void apply(bool associate);

    QAction* m_action;
    QWidget* m_window;
};

}  // namespace kv
