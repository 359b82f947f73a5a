#pragma once
// Asks how to sort a table's rows: by which column, in which order, and whether the first row
// is a header that stays on top.

#include "editor/table/TableRowCommands.h"

#include <QDialog>

class QCheckBox;
class QRadioButton;
class QSpinBox;

namespace kv::editor {

class TableSortDialog : public QDialog {
    Q_OBJECT
public:
    // `column` (from 0) is proposed; the dialog counts columns from 1.
    TableSortDialog(int columnCount, int column, QWidget* parent = nullptr);
    TableSortOptions options() const;

private:
    QSpinBox* m_column;
    QRadioButton* m_descending;
    QCheckBox* m_header;
};

}  // namespace kv::editor
