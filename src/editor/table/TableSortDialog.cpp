/*
 * Builds a form that asks for the sort column, the order and whether the first row is a header,
 * and hands the answers back as TableSortOptions counted from column 0.
 */
#include "editor/table/TableSortDialog.h"

#include "i18n/DialogButtons.h"
#include "i18n/Translator.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kv::editor {

TableSortDialog::TableSortDialog(int columnCount, int column, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TableSortDialog"));
    setWindowTitle(i18n::asTitle(i18n::text("tables.sort")));
    auto* form = new QFormLayout(this);
    m_column = new QSpinBox(this);
    m_column->setObjectName(QStringLiteral("SortColumn"));
    // With no columns the range is still 1 to 1, so the spin box always holds a valid column.
    m_column->setRange(1, qMax(1, columnCount));
    // The proposed column is 0-based. QSpinBox clamps a value outside its range, so proposing
    // column 5 of a 3-column table shows 3.
    m_column->setValue(column + 1);
    form->addRow(i18n::text("tables.sortColumn"), m_column);

    auto* ascending = new QRadioButton(i18n::text("tables.ascending"), this);
    m_descending = new QRadioButton(i18n::text("tables.descending"), this);
    ascending->setChecked(true);
    auto* order = new QVBoxLayout;
    order->addWidget(ascending);
    order->addWidget(m_descending);
    form->addRow(i18n::text("tables.sortOrder"), order);

    m_header = new QCheckBox(i18n::text("tables.headerRow"), this);
    m_header->setObjectName(QStringLiteral("HeaderRow"));
    form->addRow(m_header);

    auto* buttons = i18n::OkCancelButtons(this);
    form->addRow(buttons);
}

TableSortOptions TableSortDialog::options() const {
    // Converts back to 0-based: a spin box showing 2 gives column 1.
    return {m_column->value() - 1, m_descending->isChecked(), m_header->isChecked()};
}

}  // namespace kv::editor
