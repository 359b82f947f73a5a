#pragma once
// Edits the properties of a whole table (TableProperties): width, alignment, lines, cell
// padding and spacing, background and header rows. Lengths in pixels.

#include "editor/table/TableProperties.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QSpinBox;

namespace kv::editor {

class TablePropertiesDialog : public QDialog {
    Q_OBJECT
public:
    // `rowCount` limits the header rows.
    TablePropertiesDialog(const TableProperties& current, int rowCount, QWidget* parent = nullptr);
    TableProperties properties() const;

private:
    // A button showing a colour, with a menu to choose one or go back to none.
    QPushButton* colorButton(QColor& color, const char* resetKey);
    void showColor(QPushButton* button, const QColor& color, const char* resetKey);
    void updateWidthField();

    TableProperties m_properties;
    QComboBox* m_widthMode;
    QDoubleSpinBox* m_width;
    QComboBox* m_alignment;
    QDoubleSpinBox* m_borderWidth;
    QComboBox* m_borderStyle;
    QDoubleSpinBox* m_padding;
    QDoubleSpinBox* m_spacing;
    QSpinBox* m_headerRows;
};

}  // namespace kv::editor
