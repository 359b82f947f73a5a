#pragma once
// The tool bars of the main window and the Toolbar command (ActionToolbar) that opens the
// toolbar window. Created once the panes exist, so that the items find their commands; commands
// that arrive later are bound when the start-up is done.

#include <QHash>
#include <QObject>

class QAction;
class QMenu;
class QWidget;

namespace kv {
class MainWindow;
}

namespace kv::toolbars {

class ToolBarArea;
class ToolBarForm;

class ToolBars : public QObject {
    Q_OBJECT
public:
    // `boxes`: the editor's boxes by name; `dropDowns`: menus for items by identifier.
    ToolBars(MainWindow& window, const QHash<QString, QWidget*>& boxes, const QHash<QString, QMenu*>& dropDowns);

    ToolBarArea& area() const { return *m_area; }
    QAction* toolbarAction() const { return m_command; }
    // The toolbar window (made on first use).
    ToolBarForm& form();

private:
    void retranslate();

    MainWindow& m_window;
    QAction* m_command = nullptr;
    ToolBarArea* m_area = nullptr;
    ToolBarForm* m_form = nullptr;
};

}  // namespace kv::toolbars
