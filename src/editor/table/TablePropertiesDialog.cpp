/*
 * A dialog that shows a TableProperties value in form widgets and builds a new value from them.
 * The constructor fills each widget from `current` and keeps a copy of it in m_properties. The two
 * colours are edited directly in that copy, through buttons whose menu actions hold a reference to
 * the member field. properties() starts from the copy and overwrites every other field from the
 * widgets. The width box follows the width mode combo: updateWidthField sets its enabled state,
 * its suffix and its maximum.
 */
#include "editor/table/TablePropertiesDialog.h"

#include "i18n/DialogButtons.h"
#include "i18n/Translator.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>

namespace kv::editor {

namespace {

// The order of this table is the order of the style combo. Each key is a translation key for the
// entry's text.
const struct {
    QTextFrameFormat::BorderStyle style;
    const char* key;
} kStyles[] = {
    {QTextFrameFormat::BorderStyle_Solid, "tables.styleSolid"},
    {QTextFrameFormat::BorderStyle_Dotted, "tables.styleDotted"},
    {QTextFrameFormat::BorderStyle_Dashed, "tables.styleDashed"},
    {QTextFrameFormat::BorderStyle_DotDash, "tables.styleDotDash"},
    {QTextFrameFormat::BorderStyle_DotDotDash, "tables.styleDotDotDash"},
    {QTextFrameFormat::BorderStyle_Double, "tables.styleDouble"},
    {QTextFrameFormat::BorderStyle_Groove, "tables.styleGroove"},
    {QTextFrameFormat::BorderStyle_Ridge, "tables.styleRidge"},
    {QTextFrameFormat::BorderStyle_Inset, "tables.styleInset"},
    {QTextFrameFormat::BorderStyle_Outset, "tables.styleOutset"},
};

// A spin box for whole pixels. The range is set before the value, so the value is held to that
// range.
QDoubleSpinBox* lengthBox(QWidget* parent, double min, double max, double value) {
    auto* box = new QDoubleSpinBox(parent);
    box->setDecimals(0);
    box->setRange(min, max);
    box->setValue(value);
    return box;
}

// Draws a 24×14 colour sample with a black outline. An invalid colour is drawn as white diagonal
// hatching.
QIcon swatch(const QColor& color) {
    QPixmap pixmap(24, 14);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    p.setBrush(color.isValid() ? QBrush(color) : QBrush(Qt::white, Qt::BDiagPattern));
    p.drawRect(0, 0, 23, 13);
    return QIcon(pixmap);
}

}  // namespace

TablePropertiesDialog::TablePropertiesDialog(const TableProperties& current, int rowCount, QWidget* parent)
    : QDialog(parent), m_properties(current) {
    setObjectName(QStringLiteral("TablePropertiesDialog"));
    setWindowTitle(i18n::asTitle(i18n::text("tables.tableProperties")));
    auto* form = new QFormLayout(this);

    m_widthMode = new QComboBox(this);
    m_widthMode->setObjectName(QStringLiteral("WidthMode"));
    m_widthMode->addItem(i18n::text("tables.widthAuto"), int(TableProperties::WidthMode::Automatic));
    m_widthMode->addItem(i18n::text("tables.widthPercent"), int(TableProperties::WidthMode::Percent));
    m_widthMode->addItem(i18n::text("tables.widthPixels"), int(TableProperties::WidthMode::Pixels));
    m_widthMode->setCurrentIndex(m_widthMode->findData(int(current.widthMode)));
    // In automatic mode the stored width is 0, below the box's minimum of 1, so the box starts at
    // 100 instead.
    m_width = lengthBox(this, 1, kMaxTableLength,
                        current.widthMode == TableProperties::WidthMode::Automatic ? 100 : current.width);
    m_width->setObjectName(QStringLiteral("Width"));
    form->addRow(i18n::text("tables.width"), m_widthMode);
    form->addRow(QString(), m_width);
    connect(m_widthMode, &QComboBox::currentIndexChanged, this, &TablePropertiesDialog::updateWidthField);
    // Called once here so the box matches the initial mode before the user changes the combo.
    updateWidthField();
    // The value is set again after the range has been fitted to the mode, so it is checked against
    // that range. For example, 150 in percent mode ends at 100.
    if (current.widthMode != TableProperties::WidthMode::Automatic)
        m_width->setValue(current.width);

    m_alignment = new QComboBox(this);
    m_alignment->addItem(i18n::text("tables.alignLeft"), int(TableProperties::Alignment::Left));
    m_alignment->addItem(i18n::text("tables.alignCenter"), int(TableProperties::Alignment::Center));
    m_alignment->addItem(i18n::text("tables.alignRight"), int(TableProperties::Alignment::Right));
    m_alignment->setCurrentIndex(m_alignment->findData(int(current.alignment)));
    form->addRow(i18n::text("tables.alignment"), m_alignment);

    // This box allows 0–20, so a larger current width shows as 20.
    m_borderWidth = lengthBox(this, 0, 20, current.borderWidth);
    m_borderWidth->setObjectName(QStringLiteral("BorderWidth"));
    form->addRow(i18n::text("tables.borderWidth"), m_borderWidth);
    m_borderStyle = new QComboBox(this);
    for (const auto& s : kStyles)
        m_borderStyle->addItem(i18n::text(s.key), int(s.style));
    // A style not listed in kStyles gives -1 from findData, which qMax turns into the first entry,
    // Solid.
    m_borderStyle->setCurrentIndex(qMax(0, m_borderStyle->findData(int(current.borderStyle))));
    form->addRow(i18n::text("tables.borderStyle"), m_borderStyle);
    // The button gets the m_properties field by reference, not `current`, so a chosen colour lands
    // where properties() reads it.
    form->addRow(i18n::text("tables.borderColor"), colorButton(m_properties.borderColor, "tables.defaultColor"));

    m_padding = lengthBox(this, 0, 100, current.cellPadding);
    m_spacing = lengthBox(this, 0, 100, current.cellSpacing);
    form->addRow(i18n::text("tables.cellPadding"), m_padding);
    form->addRow(i18n::text("tables.cellSpacing"), m_spacing);
    form->addRow(i18n::text("tables.background"), colorButton(m_properties.background, "tables.noColor"));
    m_headerRows = new QSpinBox(this);
    // qMax keeps the range valid for a negative row count. The header count set next is held
    // within it.
    m_headerRows->setRange(0, qMax(0, rowCount));
    m_headerRows->setValue(current.headerRowCount);
    form->addRow(i18n::text("tables.headerRows"), m_headerRows);

    auto* buttons = i18n::OkCancelButtons(this);
    form->addRow(buttons);
}

// Disables the box in automatic mode, and sets the suffix and the maximum for the mode. For
// example, switching from 300 px to percent brings the value down to 100.
void TablePropertiesDialog::updateWidthField() {
    const auto mode = TableProperties::WidthMode(m_widthMode->currentData().toInt());
    m_width->setEnabled(mode != TableProperties::WidthMode::Automatic);
    m_width->setSuffix(mode == TableProperties::WidthMode::Percent ? QStringLiteral(" %") : QStringLiteral(" px"));
    m_width->setMaximum(mode == TableProperties::WidthMode::Percent ? 100 : kMaxTableLength);
}

// The menu is a child of the button. The lambdas capture `color` by reference, so it must outlive
// the dialog's connections; here it is a member of the dialog, and the connections use the dialog
// as context.
QPushButton* TablePropertiesDialog::colorButton(QColor& color, const char* resetKey) {
    auto* button = new QPushButton(this);
    auto* menu = new QMenu(button);
    showColor(button, color, resetKey);
    connect(menu->addAction(i18n::text("tables.chooseColor")), &QAction::triggered, this,
            [this, button, &color, resetKey] {
                // Without a colour, the colour chooser opens on white. getColor returns an invalid
                // colour when cancelled.
                const QColor chosen = QColorDialog::getColor(color.isValid() ? color : QColor(Qt::white), this);
                if (!chosen.isValid())
                    return;  // cancelled
                color = chosen;
                showColor(button, color, resetKey);
            });
    connect(menu->addAction(i18n::text(resetKey)), &QAction::triggered, this, [this, button, &color, resetKey] {
        // An invalid colour means the default line colour or no background, depending on the
        // button.
        color = QColor();
        showColor(button, color, resetKey);
    });
    button->setMenu(menu);
    return button;
}

void TablePropertiesDialog::showColor(QPushButton* button, const QColor& color, const char* resetKey) {
    button->setIcon(swatch(color));
    // A chosen colour shows its #RRGGBB name. An unset one shows the reset text, for example
    // "default" or "none".
    button->setText(color.isValid() ? color.name() : i18n::text(resetKey));
}

TableProperties TablePropertiesDialog::properties() const {
    TableProperties p = m_properties;  // the colours are kept there as they are chosen
    p.widthMode = TableProperties::WidthMode(m_widthMode->currentData().toInt());
    // Automatic stores width 0, as ReadTableProperties does.
    p.width = p.widthMode == TableProperties::WidthMode::Automatic ? 0 : m_width->value();
    p.alignment = TableProperties::Alignment(m_alignment->currentData().toInt());
    p.borderWidth = m_borderWidth->value();
    p.borderStyle = QTextFrameFormat::BorderStyle(m_borderStyle->currentData().toInt());
    p.cellPadding = m_padding->value();
    p.cellSpacing = m_spacing->value();
    p.headerRowCount = m_headerRows->value();
    return p;
}

}  // namespace kv::editor
