/*
 * Builds the Size dialog: two spin boxes limited to 1 to 5000 and started at the current picture
 * size, a Proportionally box checked by default, and OK and Cancel. While the box is checked,
 * editing one side recomputes the other from the ratio of the size the dialog opened with, not
 * from the values being edited, so repeated edits do not drift. chosenSize reads both boxes as
 * they stand when the dialog closes.
 */
#include "viewers/PictureSizeDialog.h"

#include "i18n/Translator.h"
#include "viewers/PictureZoom.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSignalBlocker>
#include <QSpinBox>

namespace kv {

PictureSizeDialog::PictureSizeDialog(QSize current, QWidget* parent) : QDialog(parent), m_current(current) {
    setObjectName(QStringLiteral("PicViewerSizeForm"));
    setWindowTitle(i18n::text("picviewer.sizeTitle"));
    auto* form = new QFormLayout(this);
    m_width = new QSpinBox(this);
    m_height = new QSpinBox(this);
    for (QSpinBox* box : {m_width, m_height})
        box->setRange(1, 5000);
    m_width->setObjectName(QStringLiteral("WidthEdit"));
    m_height->setObjectName(QStringLiteral("HeightEdit"));
    // The range is set first, so a current side above 5000 is clamped to 5000.
    m_width->setValue(current.width());
    m_height->setValue(current.height());
    m_proportional = new QCheckBox(i18n::text("picviewer.proportionally"), this);
    m_proportional->setObjectName(QStringLiteral("ProportionalBox"));
    m_proportional->setChecked(true);
    form->addRow(i18n::text("picviewer.width"), m_width);
    form->addRow(i18n::text("picviewer.height"), m_height);
    form->addRow(m_proportional);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(i18n::cmd(299));
    buttons->button(QDialogButtonBox::Cancel)->setText(i18n::cmd(300));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Each field sets the other without the other setting it back.
    connect(m_width, &QSpinBox::valueChanged, this, [this](int width) {
        if (!m_proportional->isChecked())
            return;
        // Without the blocker, rounding would feed back: with 300 x 200, width 100 gives height
        // 67, and 67 would give back width 101.
        const QSignalBlocker quiet(m_height);
        m_height->setValue(proportionalHeight(width, m_current));
    });
    connect(m_height, &QSpinBox::valueChanged, this, [this](int height) {
        if (!m_proportional->isChecked())
            return;
        const QSignalBlocker quiet(m_width);
        m_width->setValue(proportionalWidth(height, m_current));
    });
}

QSize PictureSizeDialog::chosenSize() const {
    return QSize(m_width->value(), m_height->value());
}

}  // namespace kv
