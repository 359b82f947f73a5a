/*
 * Shows a paragraph's five spacing values and its line-spacing percentage in spin boxes filled
 * from the current block format. changes() builds a new QTextBlockFormat from the boxes. It sets
 * all six properties, so merging it overwrites each of them in the selected paragraphs, not only
 * the ones edited.
 */
#include "editor/ParagraphDialog.h"

#include "editor/layout/MeasureUnits.h"
#include "i18n/DialogButtons.h"
#include "i18n/Translator.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

namespace kv::editor {
namespace {

// Every box has the same upper bound of 2000 and one decimal; only the lower bound differs. Only
// the first-line indent is given a negative lower bound (-2000). A current value out of range is
// clamped by the box, e.g. a margin of 2500 shows as 2000.
QDoubleSpinBox* spin(QWidget* parent, qreal value, qreal min) {
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(min, 2000);
    box->setDecimals(1);
    box->setValue(value);
    return box;
}

}  // namespace

ParagraphDialog::ParagraphDialog(const QTextBlockFormat& current, QWidget* parent) : QDialog(parent) {
    setWindowTitle(i18n::asTitle(i18n::text("editor.paragraph")));
    m_left = spin(this, current.leftMargin(), 0);
    m_right = spin(this, current.rightMargin(), 0);
    m_first = spin(this, current.textIndent(), -2000);
    m_before = spin(this, current.topMargin(), 0);
    m_after = spin(this, current.bottomMargin(), 0);
    // The text's own measure: device-independent pixels.
    const QString pixels = QLatin1Char(' ') + UnitShortLabel(MeasureUnit::Pixels);
    for (QDoubleSpinBox* box : {m_left, m_right, m_first, m_before, m_after})
        box->setSuffix(pixels);
    m_lineSpacing = new QSpinBox(this);
    m_lineSpacing->setRange(50, 500);
    m_lineSpacing->setSuffix(QStringLiteral(" %"));
    // Only a positive proportional height is shown as its percentage. Any other line-height type,
    // or no height, shows as 100 %. Percentages outside 50..500 are clamped to that range.
    m_lineSpacing->setValue(current.lineHeightType() == QTextBlockFormat::ProportionalHeight && current.lineHeight() > 0
                                ? int(current.lineHeight())
                                : 100);
    auto* form = new QFormLayout(this);
    form->addRow(i18n::text("editor.leftIndent"), m_left);
    form->addRow(i18n::text("editor.rightIndent"), m_right);
    form->addRow(i18n::text("editor.firstLine"), m_first);
    form->addRow(i18n::text("editor.spaceBefore"), m_before);
    form->addRow(i18n::text("editor.spaceAfter"), m_after);
    form->addRow(i18n::text("editor.lineSpacing"), m_lineSpacing);
    auto* buttons = i18n::OkCancelButtons(this);
    form->addRow(buttons);
}

QTextBlockFormat ParagraphDialog::changes() const {
    QTextBlockFormat f;
    f.setLeftMargin(m_left->value());
    f.setRightMargin(m_right->value());
    f.setTextIndent(m_first->value());
    f.setTopMargin(m_before->value());
    f.setBottomMargin(m_after->value());
    // Always proportional, so a paragraph with another line-height type gets a percentage after
    // the merge.
    f.setLineHeight(m_lineSpacing->value(), QTextBlockFormat::ProportionalHeight);
    return f;
}

}  // namespace kv::editor
