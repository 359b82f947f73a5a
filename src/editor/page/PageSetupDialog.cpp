/*
 * A modal editor for one PageLayout that keeps a private copy, cleaned up on entry, and writes
 * every change the user makes straight into it. The widgets send their signals to small lambdas
 * that update the copy and then call check(), which enables OK, sets the red hint and redraws the
 * preview. Margins stay in millimetres in the copy; showMarginsInUnit() only converts them for
 * display, and marginTyped() converts typed values back. The caller reads the result through
 * layout() after the dialog is accepted.
 */
#include "editor/page/PageSetupDialog.h"

#include "editor/layout/MeasureUnits.h"
#include "editor/layout/PageFormats.h"
#include "editor/layout/PageMargins.h"
#include "editor/page/PageSetupPreview.h"
#include "i18n/Translator.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kv::editor {

namespace {
// Larger than any side of any listed format: a margin beyond the page is refused by the text
// rule, not cut short by the box.
constexpr double kMaxMarginMm = 2500;
// The unit box lists the units in the ruler menu's order.
constexpr MeasureUnit kUnitOrder[] = {MeasureUnit::Millimetres, MeasureUnit::Centimetres, MeasureUnit::Inches,
                                      MeasureUnit::Picas,       MeasureUnit::Pixels,      MeasureUnit::Points};
// Caption keys indexed by Side, so their order must follow the enum's values Left 0, Top 1, Right
// 2, Bottom 3.
constexpr const char* kSideKeys[] = {"panels.left", "panels.top", "panels.right", "panels.bottom"};

// Maps a side to the layout field it edits; Bottom, and any value outside the four cases, falls
// through to marginBottom.
double& marginOf(PageLayout& layout, PageSetupDialog::Side side) {
    switch (side) {
        case PageSetupDialog::Left:
            return layout.marginLeft;
        case PageSetupDialog::Top:
            return layout.marginTop;
        case PageSetupDialog::Right:
            return layout.marginRight;
        case PageSetupDialog::Bottom:
            break;
    }
    return layout.marginBottom;
}
}  // namespace

PageSetupDialog::PageSetupDialog(const PageLayout& layout, QWidget* parent)
    : QDialog(parent)
    , m_layout(layout)
    , m_format(new QComboBox(this))
    , m_portrait(new QRadioButton(this))
    , m_landscape(new QRadioButton(this))
    , m_unit(new QComboBox(this))
    , m_preview(new PageSetupPreview(this))
    , m_hint(new QLabel(this))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
    , m_paperGroup(new QGroupBox(this))
    , m_orientationGroup(new QGroupBox(this))
    , m_marginsGroup(new QGroupBox(this))
    , m_unitLabel(new QLabel(this)) {
    // A damaged note may carry values no dialog could show; they are brought to the nearest
    // the dialog can (the unit to centimetres, the format to A4, negative margins to 0).
    if (m_layout.pageFormat < 0 || m_layout.pageFormat >= kPageFormatCount)
        m_layout.pageFormat = kDefaultPageFormat;
    // The round trip through MeasureUnitOf turns the stored code into the code of a MeasureUnit,
    // which is the form the unit box's item data holds and what findData below looks for.
    m_layout.unit = UnitCode(MeasureUnitOf(m_layout.unit));
    for (Side side : {Left, Top, Right, Bottom})
        marginOf(m_layout, side) = std::max(0.0, marginOf(m_layout, side));

    m_format->addItems(PageFormatDisplayNames());
    m_format->setMaxVisibleItems(20);
    // The current indexes and the checked button are set before any connect below, so filling the
    // widgets fires none of the handlers.
    m_format->setCurrentIndex(m_layout.pageFormat);
    (m_layout.landscape ? m_landscape : m_portrait)->setChecked(true);
    for (MeasureUnit unit : kUnitOrder)
        m_unit->addItem(QString(), UnitCode(unit));
    m_unit->setCurrentIndex(m_unit->findData(m_layout.unit));

    auto* paperRow = new QVBoxLayout(m_paperGroup);
    paperRow->addWidget(m_format);
    auto* orientationRow = new QHBoxLayout(m_orientationGroup);
    orientationRow->addWidget(m_portrait);
    orientationRow->addWidget(m_landscape);
    auto* marginGrid = new QGridLayout(m_marginsGroup);
    for (Side side : {Left, Top, Right, Bottom}) {
        auto* box = m_margins[side] = new QDoubleSpinBox(m_marginsGroup);
        box->setAccelerated(true);
        m_sideLabels[side] = new QLabel(m_marginsGroup);
        m_sideLabels[side]->setBuddy(box);
        // Left and right in the first column pair, top and bottom in the second.
        const int row = side == Left || side == Top ? 0 : 1;
        // Columns 0 and 1 hold Left and Right, columns 2 and 3 hold Top and Bottom; each label
        // sits just before its box.
        const int column = side == Left || side == Right ? 0 : 2;
        marginGrid->addWidget(m_sideLabels[side], row, column);
        marginGrid->addWidget(box, row, column + 1);
    }
    auto* unitRow = new QHBoxLayout;
    m_unitLabel->setBuddy(m_unit);
    unitRow->addWidget(m_unitLabel);
    unitRow->addWidget(m_unit);
    unitRow->addStretch();

    auto* fields = new QVBoxLayout;
    fields->addWidget(m_paperGroup);
    fields->addWidget(m_orientationGroup);
    fields->addWidget(m_marginsGroup);
    fields->addLayout(unitRow);
    auto* top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addWidget(m_preview);
    QPalette warning = m_hint->palette();
    warning.setColor(QPalette::WindowText, Qt::red);
    m_hint->setPalette(warning);
    m_hint->setWordWrap(true);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(m_hint);
    main->addWidget(m_buttons);

    // The boxes need their unit, decimals and values first; retranslate() then sets texts, and
    // check() sets OK, the hint and the preview for the starting layout.
    showMarginsInUnit();
    retranslate();
    check();

    connect(m_format, &QComboBox::currentIndexChanged, this, [this](int index) {
        // When the box is cleared, the index is -1, and the guard keeps that from being stored as
        // a page format.
        if (index >= 0) {
            m_layout.pageFormat = index;
            check();
        }
    });
    // Only landscape is connected: the two buttons share a parent and are exclusive, so choosing
    // portrait unchecks landscape and arrives here with false.
    connect(m_landscape, &QRadioButton::toggled, this, [this](bool on) {
        m_layout.landscape = on;
        check();
    });
    for (Side side : {Left, Top, Right, Bottom})
        connect(m_margins[side], &QDoubleSpinBox::valueChanged, this,
                [this, side](double value) { marginTyped(side, value); });
    // Only the way the margins are shown changes here; the millimetre values in m_layout stay as
    // they are, and retranslate() renews the suffixes and calls check().
    connect(m_unit, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) {
            m_layout.unit = m_unit->itemData(index).toInt();
            showMarginsInUnit();
            retranslate();
        }
    });
    // OK is disabled while the layout fails, but accepted is checked again, so accept() runs only
    // for a layout that passes the margin rule.
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this] {
        if (isAcceptable())
            accept();
    });
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, &PageSetupDialog::retranslate);
}

PageLayout PageSetupDialog::layout() const {
    return m_layout;
}

bool PageSetupDialog::isAcceptable() const {
    return MarginsLeaveText(m_layout);
}

QPushButton* PageSetupDialog::okButton() const {
    return m_buttons->button(QDialogButtonBox::Ok);
}

// Also runs on every language change and every unit change, which is why the unit words, the
// suffixes and the hint (through check()) are rebuilt here and not only once.
void PageSetupDialog::retranslate() {
    setWindowTitle(i18n::text("panels.pageSetup"));
    m_paperGroup->setTitle(i18n::text("panels.paper"));
    m_orientationGroup->setTitle(i18n::text("panels.orientation"));
    m_portrait->setText(i18n::text("panels.portrait"));
    m_landscape->setText(i18n::text("panels.landscape"));
    m_marginsGroup->setTitle(i18n::text("panels.margins"));
    for (Side side : {Left, Top, Right, Bottom})
        m_sideLabels[side]->setText(i18n::text(kSideKeys[side]));
    m_unitLabel->setText(i18n::text("panels.units"));
    for (int i = 0; i < m_unit->count(); ++i)
        m_unit->setItemText(i, UnitWord(MeasureUnitOf(m_unit->itemData(i).toInt())));
    const MeasureUnit unit = MeasureUnitOf(m_layout.unit);
    for (QDoubleSpinBox* box : m_margins)
        box->setSuffix(u' ' + UnitShortLabel(unit));
    m_buttons->button(QDialogButtonBox::Ok)->setText(i18n::cmd(299));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(i18n::cmd(300));
    check();
}

void PageSetupDialog::showMarginsInUnit() {
    // The decimals are set before the range and the value, because the spin box rounds to its
    // decimals, and the range comes before the value so that the new value is not clamped to the
    // old unit's range.
    const MeasureUnit unit = MeasureUnitOf(m_layout.unit);
    const int decimals = UnitDecimals(unit);
    for (Side side : {Left, Top, Right, Bottom}) {
        QDoubleSpinBox* box = m_margins[side];
        // Only what the user types changes a margin; showing it in another unit does not.
        const QSignalBlocker quiet(box);
        box->setDecimals(decimals);
        box->setRange(0, MmToUnit(kMaxMarginMm, unit));
        // Inches and centimetres step by tenths; every other unit steps by whole units.
        box->setSingleStep(unit == MeasureUnit::Inches ? 0.1 : unit == MeasureUnit::Centimetres ? 0.1 : 1.0);
        box->setSuffix(u' ' + UnitShortLabel(unit));
        box->setValue(MmToUnit(marginOf(m_layout, side), unit));
    }
}

// Reached only from the boxes' valueChanged, so only a margin the user changes is written back, as
// the displayed value, already rounded to the box's decimals, converted to millimetres.
void PageSetupDialog::marginTyped(Side side, double value) {
    marginOf(m_layout, side) = UnitToMm(value, MeasureUnitOf(m_layout.unit));
    check();
}

// Every edit ends here, so the OK button, the hint and the preview always show the current layout;
// the hint is empty whenever the layout passes.
void PageSetupDialog::check() {
    const bool fits = isAcceptable();
    if (QPushButton* ok = okButton())
        ok->setEnabled(fits);
    m_hint->setText(fits ? QString() : i18n::text("panels.marginsTooLarge"));
    m_preview->setPageLayout(m_layout);
}

}  // namespace kv::editor
