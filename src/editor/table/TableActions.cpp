/*
 * Builds the note editor's table commands as QActions, keyed by id in m_byId and listed in
 * m_actions for whoever shows them. Every editing command runs through edit(), which makes it one
 * undo step and then refreshes which actions are enabled and checked. Insert Table carries a
 * submenu with a size picker; Table Properties, Sort and the Insert Table dialog ask first and
 * then edit. An event filter on the editor makes Tab and Backtab walk the cells, with Tab past the
 * last cell adding a row.
 */
#include "editor/table/TableActions.h"

#include "editor/table/TableBorders.h"
#include "editor/table/TableCommands.h"
#include "editor/table/TableLayoutCommands.h"
#include "editor/table/TableProperties.h"
#include "editor/table/TablePropertiesDialog.h"
#include "editor/table/TableRowCommands.h"
#include "editor/table/TableSizePicker.h"
#include "editor/table/TableSortDialog.h"
#include "editor/view/NoteEditor.h"
#include "i18n/DialogButtons.h"
#include "i18n/Translator.h"

#include <QAction>
#include <QActionEvent>
#include <QActionGroup>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTextTable>
#include <QWidgetAction>

namespace kv::editor {

namespace {

// The captions of the commands that were there before this menu keep their keys.
const char* const kPageCaptions[] = {"insertTable", "rowAbove",      "rowBelow",    "columnLeft", "columnRight",
                                     "deleteRows",  "deleteColumns", "deleteTable", "mergeCells", "splitCell"};

// Ids in kPageCaptions read their text under "pages.", insertTableDialog borrows the Insert Table
// text, and every other id is looked up under "tables.".
QString caption(const QString& id) {
    for (const char* page : kPageCaptions)
        if (id == QLatin1String(page))
            return i18n::text(("pages." + id.toStdString()).c_str());
    if (id == QLatin1String("insertTableDialog"))
        return i18n::text("pages.insertTable");
    return i18n::text(("tables." + id.toStdString()).c_str());
}

}  // namespace

TableActions::TableActions(NoteEditor* editor, QWidget* owner) : QObject(owner), m_editor(editor), m_owner(owner) {
    // The filter takes key presses only while the editor is editable; everything else passes
    // through.
    m_editor->installEventFilter(this);
    // Insert Table: the action asks for the size; its menu offers the size picker.
    QAction* insert = add("insertTable");
    connect(insert, &QAction::triggered, this, &TableActions::insertTableDialog);
    // The submenu has no parent; m_menus owns it through unique_ptr, and the picker and its widget
    // action are its children.
    auto& pickerMenu = m_menus.emplace_back(std::make_unique<QMenu>());
    pickerMenu->setObjectName(QStringLiteral("Menu_insertTable"));
    m_picker = new TableSizePicker(pickerMenu.get());
    auto* pickerAction = new QWidgetAction(pickerMenu.get());
    pickerAction->setDefaultWidget(m_picker);
    pickerMenu->addAction(pickerAction);
    pickerMenu->addSeparator();
    connect(addTo(pickerMenu.get(), "insertTableDialog"), &QAction::triggered, this, &TableActions::insertTableDialog);
    insert->setMenu(pickerMenu.get());
    QMenu* picking = pickerMenu.get();
    connect(picking, &QMenu::aboutToShow, m_picker, &TableSizePicker::reset);
    connect(m_picker, &TableSizePicker::picked, this, [this](int rows, int columns) {
        // The whole menu chain goes (Table menu or tool-bar menu too), as after any command.
        for (int open = 0; open < 8 && QApplication::activePopupWidget(); ++open)
            QApplication::activePopupWidget()->close();
        // The popups are closed before the insert, at most eight deep, so the loop ends even if a
        // popup stays open.
        insertTable(rows, columns);
    });
    connect(m_picker, &TableSizePicker::cancelled, picking, &QMenu::close);
    connect(m_picker, &TableSizePicker::grown, this, [picking, pickerAction] {
        // A menu lays out its entries again only when told that one changed.
        QActionEvent changed(QEvent::ActionChanged, pickerAction);
        QApplication::sendEvent(picking, &changed);
    });

    connect(add("tableProperties"), &QAction::triggered, this, &TableActions::propertiesDialog);
    separator();
    // command() adds a plain action whose trigger runs the function through edit(); the lambdas
    // bind the direction or part that the shared function needs.
    command("columnLeft", [](QTextCursor& c) { return InsertColumns(c, false); });
    command("columnRight", [](QTextCursor& c) { return InsertColumns(c, true); });
    command("rowAbove", [](QTextCursor& c) { return InsertRows(c, false); });
    command("rowBelow", [](QTextCursor& c) { return InsertRows(c, true); });
    separator();
    command("deleteColumns", &DeleteColumns);
    command("deleteRows", &DeleteRows);
    command("deleteTable", &DeleteTable);
    separator();
    command("mergeCells", &MergeCells);
    command("splitCell", &SplitCell);
    command("splitTable", &SplitTable);
    separator();
    command("selectCell", [](QTextCursor& c) { return SelectTablePart(c, TablePart::Cell); });
    command("selectColumns", [](QTextCursor& c) { return SelectTablePart(c, TablePart::Columns); });
    command("selectRows", [](QTextCursor& c) { return SelectTablePart(c, TablePart::Rows); });
    command("selectTable", [](QTextCursor& c) { return SelectTablePart(c, TablePart::Table); });
    separator();

    QMenu* alignment = submenu("cellAlignment");
    m_alignments = new QActionGroup(this);
    const struct {
        const char* id;
        CellVerticalAlignment value;
    } alignments[] = {{"alignDefault", CellVerticalAlignment::Default},
                      {"alignTop", CellVerticalAlignment::Top},
                      {"alignMiddle", CellVerticalAlignment::Middle},
                      {"alignBottom", CellVerticalAlignment::Bottom}};
    // The four alignment entries share one exclusive group, so the checked one shows the alignment
    // at the caret; updateActions indexes alignmentIds by the enum's value, so this order must
    // match the enum.
    for (const auto& a : alignments) {
        QAction* action = addTo(alignment, a.id, true);
        m_alignments->addAction(action);
        connect(action, &QAction::triggered, this, [this, value = a.value] {
            edit([value](QTextCursor& c) { return SetCellVerticalAlignment(c, value); });
        });
    }
    QMenu* borders = submenu("cellBorders");
    const struct {
        const char* id;
        CellBorders value;
    } edges[] = {{"borderLeft", CellBorders::Left},   {"borderTop", CellBorders::Top},
                 {"borderRight", CellBorders::Right}, {"borderBottom", CellBorders::Bottom},
                 {"borderAll", CellBorders::All},     {"borderNone", CellBorders::None}};
    // Border entries are not checkable; each applies its CellBorders value once.
    for (const auto& e : edges)
        connect(addTo(borders, e.id), &QAction::triggered, this,
                [this, value = e.value] { edit([value](QTextCursor& c) { return SetCellBorders(c, value); }); });
    separator();

    QAction* grid = add("gridLines", true);
    grid->setChecked(m_gridLines);
    // The check has already toggled when triggered fires, so setGridLines receives the new state.
    connect(grid, &QAction::triggered, this, &TableActions::setGridLines);
    connect(add("sort"), &QAction::triggered, this, &TableActions::sortDialog);
    command("tableToText", &ConvertTableToText);

    connect(m_editor, &QTextEdit::cursorPositionChanged, this, &TableActions::updateActions);
    connect(m_editor, &QTextEdit::selectionChanged, this, &TableActions::updateActions);
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, &TableActions::retranslate);
    // Captions and enabled states are set once here, before the first change signal arrives.
    retranslate();
    updateActions();
}

TableActions::~TableActions() = default;

QAction* TableActions::addTo(QMenu* menu, const char* id, bool checkable) {
    auto* action = new QAction(this);
    // The object name is Action_ plus the id; m_byId keeps the last action inserted under an id.
    action->setObjectName(QStringLiteral("Action_") + QLatin1String(id));
    action->setCheckable(checkable);
    m_byId.insert(QLatin1String(id), action);
    if (menu)
        menu->addAction(action);
    return action;
}

QAction* TableActions::add(const char* id, bool checkable) {
    // Actions made through add() also join m_actions; those made by addTo alone, such as the
    // picker menu's dialog entry and the submenu entries, stay out of it.
    QAction* action = addTo(nullptr, id, checkable);
    m_actions.append(action);
    return action;
}

void TableActions::separator() {
    auto* action = new QAction(this);
    action->setSeparator(true);
    m_actions.append(action);
}

QMenu* TableActions::submenu(const char* id) {
    QMenu* menu = m_menus.emplace_back(std::make_unique<QMenu>()).get();
    menu->setObjectName(QStringLiteral("Menu_") + QLatin1String(id));
    QAction* action = menu->menuAction();
    action->setObjectName(QStringLiteral("Action_") + QLatin1String(id));
    m_byId.insert(QLatin1String(id), action);
    m_actions.append(action);
    return menu;
}

void TableActions::command(const char* id, std::function<bool(QTextCursor&)> run) {
    connect(add(id), &QAction::triggered, this, [this, run = std::move(run)] { edit(run); });
}

void TableActions::retranslate() {
    for (auto it = m_byId.cbegin(); it != m_byId.cend(); ++it)
        it.value()->setText(caption(it.key()));
    m_picker->update();
}

void TableActions::setEditable(bool editable) {
    m_editable = editable;
    updateActions();
}

void TableActions::setGridLines(bool on) {
    // The check is set even when the value is unchanged, so a call from outside keeps the action
    // in step; the signal goes out only on a real change.
    m_byId["gridLines"]->setChecked(on);
    if (m_gridLines == on)
        return;
    m_gridLines = on;
    emit gridLinesChanged(on);
}

void TableActions::updateActions() {
    const QTextCursor c = m_editor->textCursor();
    const QTextTable* table = c.currentTable();
    const bool inTable = m_editable && table;
    const CellRange cells = CellsAt(c);
    // Outside a table, or when not editable, every action starts disabled; the lines below then
    // make the exceptions.
    for (QAction* a : m_byId)
        a->setEnabled(inTable);
    // Inserting a table and toggling grid lines need only an editable editor, not a table.
    m_byId["insertTable"]->setEnabled(m_editable);
    m_byId["insertTableDialog"]->setEnabled(m_editable);
    m_byId["gridLines"]->setEnabled(m_editable);
    // Merging needs a selection covering more than one cell: a 1 × 2 range gives 2, a single cell
    // 1.
    m_byId["mergeCells"]->setEnabled(inTable && c.hasSelection() && cells.rowCount * cells.columnCount > 1);
    const QTextTableCell cell = table ? table->cellAt(c.position()) : QTextTableCell();
    m_byId["splitCell"]->setEnabled(inTable && cell.isValid() && (cell.rowSpan() > 1 || cell.columnSpan() > 1));
    // Splitting the table is offered only when the range starts below the first row.
    m_byId["splitTable"]->setEnabled(inTable && cells.rowCount > 0 && cells.firstRow > 0);

    const std::optional<CellVerticalAlignment> alignment = CellVerticalAlignmentAt(c);
    const char* const alignmentIds[] = {"alignDefault", "alignTop", "alignMiddle", "alignBottom"};
    if (alignment) {
        // int(*alignment) indexes alignmentIds, so Default, Top, Middle and Bottom map to 0
        // through 3.
        m_byId[alignmentIds[int(*alignment)]]->setChecked(true);
    } else {
        // Outside a table nothing is checked.
        m_alignments->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
        // The group has no exclusion while all four are cleared and is made exclusive again
        // afterwards, since an exclusive group keeps one entry checked.
        for (const char* id : alignmentIds)
            m_byId[id]->setChecked(false);
        m_alignments->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    }
}

void TableActions::edit(const std::function<bool(QTextCursor&)>& run) {
    if (!m_editable)
        return;
    QTextCursor c = m_editor->textCursor();
    // Everything the command does is one undo step; the editor's cursor is replaced only when the
    // command reports success, so a failed command leaves the caret where it was.
    c.beginEditBlock();
    const bool done = run(c);
    c.endEditBlock();
    if (done)
        m_editor->setTextCursor(c);
    // Runs whatever the result, so enabled and checked states follow any change.
    updateActions();
}

bool TableActions::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || watched != m_editor || !m_editable)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool tab = key->key() == Qt::Key_Tab, backTab = key->key() == Qt::Key_Backtab;
    QTextCursor cursor = m_editor->textCursor();
    QTextTable* table = cursor.currentTable();
    if (!table || (!tab && !backTab))
        return QObject::eventFilter(watched, event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    // Ctrl+Tab puts a real tab character into the cell instead of moving.
    if (tab && mods == Qt::ControlModifier) {
        cursor.insertText(QStringLiteral("\t"));
        m_editor->setTextCursor(cursor);
        return true;
    }
    // Any modifier but Shift leaves the key to the editor; Shift is let through because Backtab
    // usually carries it.
    if (mods & ~Qt::ShiftModifier)
        return QObject::eventFilter(watched, event);
    const QTextTableCell cell = table->cellAt(cursor);
    // Cells in reading order; a merged cell counts once, at its first column.
    int row = cell.row(), column = cell.column() + (backTab ? -1 : cell.columnSpan());
    // Example in a 3-column table: Tab from (1, 2) gives column 3, so (2, 0); Backtab from (0, 0)
    // gives column −1, so column 2 of row −1.
    if (column >= table->columns()) {
        column = 0;
        ++row;
    } else if (column < 0) {
        column = table->columns() - 1;
        --row;
    }
    // Before the first cell there is nowhere to go: the key is swallowed and nothing moves.
    if (row < 0)
        return true;
    if (row >= table->rows()) {
        // Past the last cell: a new row, as one undo step.
        edit([table](QTextCursor& c) {
            // The new row goes below the last row, whatever cell the caret was in.
            c.setPosition(table->cellAt(table->rows() - 1, 0).firstPosition());
            return InsertRows(c, true);
        });
        // The cursor and table are read again after the insert; if the caret is no longer in a
        // table, the key is swallowed.
        cursor = m_editor->textCursor();
        table = cursor.currentTable();
        if (!table)
            return true;
        // The target is the first cell of the last row, which is the new row when the insert
        // worked.
        row = table->rows() - 1;
        column = 0;
    }
    const QTextTableCell target = table->cellAt(row, column);
    // The whole target cell is selected, anchored at its start, so typing replaces its content.
    cursor.setPosition(target.firstPosition());
    cursor.setPosition(target.lastPosition(), QTextCursor::KeepAnchor);
    m_editor->setTextCursor(cursor);
    return true;
}

void TableActions::insertTable(int rows, int columns) {
    // The insert counts as done only when InsertTable returns a non-null table.
    edit([rows, columns](QTextCursor& c) { return InsertTable(c, rows, columns) != nullptr; });
}

void TableActions::insertTableDialog() {
    if (!m_editable)
        return;
    QDialog dialog(m_owner);
    dialog.setWindowTitle(i18n::asTitle(caption("insertTable")));
    auto* rows = new QSpinBox(&dialog);
    auto* columns = new QSpinBox(&dialog);
    // The sizes start at 2 × 2 and are bounded by kMaxTableRows and kMaxTableColumns.
    rows->setRange(1, kMaxTableRows);
    columns->setRange(1, kMaxTableColumns);
    rows->setValue(2);
    columns->setValue(2);
    auto* buttons = i18n::OkCancelButtons(&dialog);
    auto* form = new QFormLayout(&dialog);
    form->addRow(i18n::text("pages.rows"), rows);
    form->addRow(i18n::text("pages.columns"), columns);
    form->addRow(buttons);
    // Accepted values go through insertTable, so the same undo step and checks apply as for the
    // picker.
    if (dialog.exec() == QDialog::Accepted)
        insertTable(rows->value(), columns->value());
}

void TableActions::propertiesDialog() {
    const QTextCursor c = m_editor->textCursor();
    const std::optional<TableProperties> current = ReadTableProperties(c);
    // The dialog opens only when editable and when ReadTableProperties returns a value.
    if (!m_editable || !current)
        return;
    TablePropertiesDialog dialog(*current, c.currentTable()->rows(), m_owner);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog's properties are captured by value and written as one undo step.
    edit([p = dialog.properties()](QTextCursor& cursor) { return WriteTableProperties(cursor, p); });
}

void TableActions::sortDialog() {
    const QTextCursor c = m_editor->textCursor();
    QTextTable* table = c.currentTable();
    if (!m_editable || !table)
        return;
    // The dialog is given the table's column count and starts at the first column of the selected
    // range.
    TableSortDialog dialog(table->columns(), CellsAt(c).firstColumn, m_owner);
    if (dialog.exec() != QDialog::Accepted)
        return;
    edit([options = dialog.options()](QTextCursor& cursor) {
        if (SortTableRows(cursor, options))
            return true;
        QApplication::beep();  // merged cells in the way
        // Returning false keeps the caret where it was.
        return false;
    });
}

}  // namespace kv::editor
