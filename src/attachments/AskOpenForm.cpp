/*
 * Builds a question dialog with an icon, a text, a checkbox and two buttons. It also offers a
 * static check that shows the dialog only while a stored setting asks for confirmation. After each
 * showing the checkbox state is written back to that setting, so unticking it makes later calls
 * return true without asking.
 */
#include "attachments/AskOpenForm.h"

#include "common/SettingsStore.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kv {
namespace {
const QString kSection = QStringLiteral("AttachForm");
const QString kKey = QStringLiteral("ConfirmSaveToDisk");
}  // namespace

AskOpenForm::AskOpenForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QCoreApplication::applicationName());
    auto* icon = new QLabel(this);
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(size, size));
    icon->setAlignment(Qt::AlignTop);
    auto* text = new QLabel(i18n::own(i18n::OwnText::StoreTemporarilyQuestion), this);
    text->setWordWrap(true);
    m_confirm = new QCheckBox(i18n::own(i18n::OwnText::ConfirmSaveToDisk), this);
    // Ticked by default, so accepting without touching it keeps asking next time.
    m_confirm->setChecked(true);
    auto* buttons = new QDialogButtonBox(this);
    // The accept button is the default, so Enter accepts.
    buttons->addButton(i18n::asTitle(i18n::cmd(299)), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(i18n::asTitle(i18n::cmd(300)), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    auto* right = new QVBoxLayout;
    right->addWidget(text);
    right->addWidget(m_confirm);
    // Stretch 1 gives the text column the width beside the icon.
    top->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
}

bool AskOpenForm::confirmNextTime() const {
    return m_confirm->isChecked();
}

void AskOpenForm::setConfirmNextTime(bool on) {
    m_confirm->setChecked(on);
}

bool AskOpenForm::ConfirmSaveToDisk(QWidget* parent, bool* setting) {
    // The setting reads as true when absent, so the first call asks.
    if (!settings::ReadBool(kSection, kKey, true)) {
        // With confirmation off, the caller learns that the setting is off, and the call counts as
        // accepted.
        if (setting)
            *setting = false;
        return true;
    }
    AskOpenForm form(parent);
    const bool accepted = form.exec() == QDialog::Accepted;
    // The checkbox is saved even when the form is rejected.
    settings::WriteBool(kSection, kKey, form.confirmNextTime());
    if (setting)
        *setting = form.confirmNextTime();
    return accepted;
}

}  // namespace kv
