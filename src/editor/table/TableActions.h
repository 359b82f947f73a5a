#pragma once
// The Table menu of the note editor: every table command as a QAction, in menu order with
// separators, each named "Action_<id>". Commands work on the editor's cursor, each as one undo
// step. Insert Table carries a menu with the size picker (for a tool button's drop-down);
// triggering the action itself asks for rows and columns. Show Grid Lines only keeps a switch
// and reports it: the page view draws the lines.

#include <QHash>
#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QMenu;
class QTextCursor;
class QWidget;

namespace kv::editor {

class NoteEditor;
class TableSizePicker;

class TableActions : public QObject {
    Q_OBJECT
public:
    // `owner` parents the dialogs.
    TableActions(NoteEditor* editor, QWidget* owner);
    ~TableActions() override;

    // For the Table menu, separators included.
    QList<QAction*> actions() const { return m_actions; }
    // By id, e.g. "insertTable", "alignMiddle", "borderAll"; nullptr for an unknown id.
    QAction* action(const QString& id) const { return m_byId.value(id); }
    TableSizePicker* sizePicker() const { return m_picker; }

    // A note is shown, writable and not in the print preview.
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }
    // Enabling and check marks from the caret: in a table, cells selected, merged cell...
    void updateActions();
    void retranslate();

    bool gridLines() const { return m_gridLines; }
    void setGridLines(bool on);

    // The commands behind the dialogs, also used by tests without dialogs.
    void insertTable(int rows, int columns);

signals:
    void gridLinesChanged(bool on);

protected:
    // Tab and Shift+Tab move between cells (Tab past the last cell adds a row); Ctrl+Tab puts a
    // tab character into the cell.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* add(const char* id, bool checkable = false);
    QAction* addTo(QMenu* menu, const char* id, bool checkable = false);
    void separator();
    QMenu* submenu(const char* id);
    void command(const char* id, std::function<bool(QTextCursor&)> run);
    // Runs a cursor command on the editor's cursor as one undo step.
    void edit(const std::function<bool(QTextCursor&)>& run);
    void insertTableDialog();
    void propertiesDialog();
    void sortDialog();

    NoteEditor* m_editor;
    QWidget* m_owner;
    bool m_editable = false;
    bool m_gridLines = true;
    QList<QAction*> m_actions;
    QHash<QString, QAction*> m_byId;
    QActionGroup* m_alignments = nullptr;
    TableSizePicker* m_picker = nullptr;
    // Menus are top-level popups; this object owns them.
    std::vector<std::unique_ptr<QMenu>> m_menus;
};

}  // namespace kv::editor
