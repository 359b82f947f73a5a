/*
 * Builds the page-number dialog from a PageNumbers value, sets every control from it, and reads a
 * fresh PageNumbers back from the controls in numbers(). The list of font sizes depends on the
 * current font family, so it is refilled whenever the family changes, and the size text shown is
 * kept across the refill. Alignment maps by index: horizontal 0, 1 and 2 are the left, centre and
 * right buttons; vertical 0 is top and any other value is bottom.
 */
#include "editor/page/NumberForm.h"

#include "i18n/DialogButtons.h"
#include "i18n/Translator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kv::editor {

namespace {
QString tr_(const char* key) {
    return i18n::text(key);
}
}  // namespace

NumberForm::NumberForm(const PageNumbers& n, QWidget* parent) : QDialog(parent) {
    setWindowTitle(i18n::asTitle(i18n::cmd(756)));
    m_visible = new QCheckBox(tr_("pages.numbersVisible"), this);
    m_first = new QSpinBox(this);
    m_from = new QSpinBox(this);
    for (QSpinBox* box : {m_first, m_from})
        box->setRange(-99999, 99999);
    auto* alignment = new QGroupBox(tr_("pages.alignment"), this);
    auto* alignRow = new QHBoxLayout(alignment);
    const char* alignKeys[] = {"pages.left", "pages.center", "pages.right"};
    for (int i = 0; i < 3; ++i)
        alignRow->addWidget(m_align[i] = new QRadioButton(tr_(alignKeys[i]), alignment));
    auto* position = new QGroupBox(tr_("pages.position"), this);
    auto* positionRow = new QHBoxLayout(position);
    positionRow->addWidget(m_top = new QRadioButton(tr_("pages.top"), position));
    positionRow->addWidget(m_bottom = new QRadioButton(tr_("pages.bottom"), position));
    m_font = new QFontComboBox(this);
    m_size = new QComboBox(this);
    m_size->setEditable(true);
    m_bold = new QCheckBox(tr_("pages.bold"), this);
    m_italic = new QCheckBox(tr_("pages.italic"), this);
    m_underline = new QCheckBox(tr_("pages.underline"), this);
    m_strikeOut = new QCheckBox(tr_("pages.strikeOut"), this);
    m_buttons = i18n::OkCancelButtons(this);

    auto* form = new QFormLayout;
    form->addRow(tr_("pages.firstPage"), m_first);
    form->addRow(tr_("pages.startFrom"), m_from);
    form->addRow(tr_("pages.font"), m_font);
    form->addRow(tr_("pages.size"), m_size);
    auto* styles = new QHBoxLayout;
    for (QCheckBox* box : {m_bold, m_italic, m_underline, m_strikeOut})
        styles->addWidget(box);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_visible);
    layout->addLayout(form);
    layout->addWidget(alignment);
    layout->addWidget(position);
    layout->addLayout(styles);
    layout->addWidget(m_buttons);

    // Fill from the settings; values out of range were already mended when they were read.
    m_visible->setChecked(n.visible);
    m_first->setValue(n.first);
    m_from->setValue(n.fromNumber);
    // qBound keeps the index within the three buttons, so an hAlign of 5 checks Right and -1
    // checks Left.
    m_align[qBound(0, n.hAlign, 2)]->setChecked(true);
    (n.vAlign == 0 ? m_top : m_bottom)->setChecked(true);
    const QStringList families = QFontDatabase::families();
    // A family that is not installed falls back to Tahoma instead of whatever font the combo box
    // would show.
    m_font->setCurrentFont(QFont(families.contains(n.fontName) ? n.fontName : QStringLiteral("Tahoma")));
    fillSizes();
    // Set after fillSizes(), so a size missing from the list still appears as text in the editable
    // box.
    m_size->setCurrentText(QString::number(n.fontSize));
    m_bold->setChecked(n.bold);
    m_italic->setChecked(n.italic);
    m_underline->setChecked(n.underline);
    m_strikeOut->setChecked(n.strikeOut);

    // Refilling clears the box, so the size text is saved first and put back: a typed 13 stays 13
    // after the family changes.
    connect(m_font, &QFontComboBox::currentFontChanged, this, [this] {
        const QString size = m_size->currentText();
        fillSizes();
        m_size->setCurrentText(size);
    });
}

QPushButton* NumberForm::okButton() const {
    return m_buttons->button(QDialogButtonBox::Ok);
}

void NumberForm::fillSizes() {
    // Signals stay blocked while the box is cleared and refilled, so the intermediate text changes
    // are never announced.
    const QSignalBlocker block(m_size);
    m_size->clear();
    const QString family = m_font->currentFont().family();
    // Scalable families, and families that report no fixed sizes, get the standard list below.
    QList<int> sizes = QFontDatabase::isSmoothlyScalable(family) ? QList<int>{} : QFontDatabase::pointSizes(family);
    if (sizes.isEmpty())
        sizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    for (int size : sizes)
        m_size->addItem(QString::number(size));
}

PageNumbers NumberForm::numbers() const {
    PageNumbers n;
    n.visible = m_visible->isChecked();
    n.first = m_first->value();
    n.fromNumber = m_from->value();
    // When neither Left nor Right is checked, the result is centre (1).
    n.hAlign = m_align[0]->isChecked() ? 0 : m_align[2]->isChecked() ? 2 : 1;
    n.vAlign = m_top->isChecked() ? 0 : 1;
    n.fontName = m_font->currentFont().family();
    bool ok = false;
    const int size = m_size->currentText().trimmed().toInt(&ok);
    // Text that is not a number, or is zero or negative, becomes 8 points; " 12 " becomes 12 after
    // trimming.
    n.fontSize = ok && size > 0 ? size : 8;
    n.bold = m_bold->isChecked();
    n.italic = m_italic->isChecked();
    n.underline = m_underline->isChecked();
    n.strikeOut = m_strikeOut->isChecked();
    return n;
}

}  // namespace kv::editor
