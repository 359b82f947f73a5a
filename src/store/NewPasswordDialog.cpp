/*
 * Builds the dialog that asks how a new knowledge base is protected: a "no password" box, two
 * masked fields, a cipher list and a warning for legacy ciphers. Every change of the box, the
 * fields or the list runs updateState, so the enabled states, the warning and OK always follow the
 * current input. ask runs the dialog modally and returns choice() only on acceptance; choice
 * leaves the password empty while the box is checked.
 */
#include "store/NewPasswordDialog.h"

#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "store/Ciphers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {
using i18n::cmd;
using i18n::own;

NewPasswordDialog::NewPasswordDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(own(i18n::OwnText::Password));
    m_noPassword = new QCheckBox(own(i18n::OwnText::NoPassword), this);
    // Checked at start, so the dialog opens with the fields and the list disabled once updateState
    // runs at the end of the constructor.
    m_noPassword->setChecked(true);
    m_password = new QLineEdit(this);
    m_repeat = new QLineEdit(this);
    for (QLineEdit* field : std::initializer_list<QLineEdit*>{m_password, m_repeat}) {
        field->setEchoMode(QLineEdit::Password);
        field->setMaxLength(256);
    }
    m_cipher = new QComboBox(this);
    for (const CipherInfo& cipher : kv::cipherList())
        m_cipher->addItem(QString::fromLatin1(cipher.shownName), cipher.code);
    m_cipher->setCurrentIndex(0);

    auto* hint = new QLabel(own(i18n::OwnText::NoPasswordWarning), this);
    hint->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(own(i18n::OwnText::Password) + u':', m_password);
    form->addRow(own(i18n::OwnText::ConfirmPassword) + u':', m_repeat);
    form->addRow(own(i18n::OwnText::Encryption) + u':', m_cipher);
    m_cipherWarning = new QLabel(i18n::text("shell.weakCipher"), this);
    m_cipherWarning->setObjectName(QStringLiteral("CipherWarning"));
    m_cipherWarning->setWordWrap(true);
    m_cipherWarning->setStyleSheet(QStringLiteral("color: #a04000"));
    // The empty label puts the warning in the field column, right under the cipher list.
    form->addRow(QString(), m_cipherWarning);

    m_buttons = new QDialogButtonBox(this);
    // Kept so that okButton() can enable and disable it.
    m_ok = m_buttons->addButton(cmd(299), QDialogButtonBox::AcceptRole);
    m_buttons->addButton(cmd(300), QDialogButtonBox::RejectRole);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_noPassword);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addWidget(m_buttons);
    setMinimumWidth(380);

    connect(m_noPassword, &QCheckBox::toggled, this, &NewPasswordDialog::updateState);
    connect(m_password, &QLineEdit::textChanged, this, &NewPasswordDialog::updateState);
    connect(m_repeat, &QLineEdit::textChanged, this, &NewPasswordDialog::updateState);
    connect(m_cipher, &QComboBox::currentIndexChanged, this, &NewPasswordDialog::updateState);
    // Applies the initial state: fields disabled, warning hidden, OK enabled because the box is
    // checked.
    updateState();
}

NewPasswordDialog::~NewPasswordDialog() {
    // The typed password does not outlive the dialog in the fields' buffers.
    m_password->clear();
    m_repeat->clear();
}

void NewPasswordDialog::updateState() {
    const bool none = m_noPassword->isChecked();
    m_password->setEnabled(!none);
    m_repeat->setEnabled(!none);
    m_cipher->setEnabled(!none);
    // With no password the cipher is not used, so the warning shows only when a password is chosen
    // and the selected code counts as legacy.
    m_cipherWarning->setVisible(!none && isLegacyCipher(m_cipher->currentData().toInt()));
    // "abc" and "abc" give true; two empty fields are equal but give false, so an empty password
    // can never be confirmed.
    const bool typed = !m_password->text().isEmpty() && m_password->text() == m_repeat->text();
    okButton()->setEnabled(none || typed);
}

void NewPasswordDialog::mousePressEvent(QMouseEvent* event) {
    // A disabled field gets no mouse events of its own; they arrive here.
    const QPoint at = m_password->parentWidget()->mapFrom(this, event->position().toPoint());
    if (m_noPassword->isChecked() && m_password->geometry().contains(at)) {
        m_noPassword->setChecked(false);
        m_password->setFocus();
        return;
    }
    QDialog::mousePressEvent(event);
}

NewPassword NewPasswordDialog::choice() const {
    NewPassword result;
    if (!m_noPassword->isChecked())
        result.password = m_password->text();
    // The cipher code is filled in even when no password was chosen.
    result.cipherCode = m_cipher->currentData().toInt();
    return result;
}

std::optional<NewPassword> NewPasswordDialog::ask(QWidget* parent) {
    // On the stack, so the destructor clears the fields right after choice() has been read.
    NewPasswordDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

}  // namespace kv
