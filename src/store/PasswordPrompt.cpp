/*
 * Asks for an existing file's password and reports one of four outcomes instead of accepted or
 * rejected. OK, Cancel, Enter in the field, the open-another-file button and each recent-file
 * entry all end through finishWith, which stores the outcome and then accepts or rejects. run
 * resets the outcome to Cancelled, executes the dialog modally and returns what was stored;
 * setWrongPassword only shows or hides the red note.
 */
#include "store/PasswordPrompt.h"

#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "store/ElidedPathLabel.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv {
using i18n::cmd;
using i18n::own;

PasswordPrompt::PasswordPrompt(const QString& path, const QStringList& recent, QWidget* parent) : QDialog(parent) {
    setWindowTitle(own(i18n::OwnText::Password));
    m_path = new ElidedPathLabel(this);
    m_path->setPath(path);
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(i18n::text("shell.fileLabel"), this), 0, 0);
    grid->addWidget(m_path, 0, 1);
    grid->addWidget(new QLabel(own(i18n::OwnText::Password) + u':', this), 1, 0);
    grid->addWidget(m_password, 1, 1);
    m_wrong = new QLabel(i18n::text("shell.wrongPassword"), this);
    m_wrong->setObjectName(QStringLiteral("WrongPasswordLabel"));
    m_wrong->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold"));
    m_wrong->hide();
    grid->addWidget(m_wrong, 2, 1);
    grid->setColumnStretch(1, 1);

    m_other = new QToolButton(this);
    m_other->setText(own(i18n::OwnText::OpenAnotherFile));
    m_other->setPopupMode(QToolButton::MenuButtonPopup);
    auto* menu = new QMenu(m_other);
    // Walked backwards, so the last entry of `recent` is listed first.
    for (auto it = recent.crbegin(); it != recent.crend(); ++it) {
        const QString entry = *it;
        QAction* action = menu->addAction(entry);
        // An entry starting with a backslash is enabled without a check; any other entry only if
        // it exists when the dialog is built.
        action->setEnabled(entry.startsWith(u'\\') || QFileInfo::exists(entry));
        connect(action, &QAction::triggered, this, [this, entry] {
            m_otherPath = entry;
            finishWith(Outcome::OpenOtherFile);
        });
    }
    m_other->setMenu(menu);
    // A click on the button's main part, not its menu arrow, asks for the start window.
    connect(m_other, &QToolButton::clicked, this, [this] { finishWith(Outcome::ShowStartWindow); });

    m_buttons = new QDialogButtonBox(this);
    QPushButton* ok = m_ok = m_buttons->addButton(cmd(299), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = m_buttons->addButton(cmd(300), QDialogButtonBox::RejectRole);
    // Enter is handled by the field itself, so no button is the dialog's default.
    for (QPushButton* button : std::initializer_list<QPushButton*>{ok, cancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this] { finishWith(Outcome::Password); });
    connect(m_buttons, &QDialogButtonBox::rejected, this, [this] { finishWith(Outcome::Cancelled); });
    connect(m_password, &QLineEdit::textChanged, this, &PasswordPrompt::updateState);
    // Enter with an empty field cancels instead of returning an empty password.
    connect(m_password, &QLineEdit::returnPressed, this,
            [this] { finishWith(okButton()->isEnabled() ? Outcome::Password : Outcome::Cancelled); });

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_other);
    bottom->addStretch();
    bottom->addWidget(m_buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(bottom);
    setMinimumWidth(440);
    updateState();
}

void PasswordPrompt::setWrongPassword(bool wrong) {
    m_wrong->setVisible(wrong);
}

PasswordPrompt::~PasswordPrompt() {
    // Clears the typed password when the dialog is destroyed.
    m_password->clear();
}

QString PasswordPrompt::password() const {
    return m_password->text();
}

void PasswordPrompt::updateState() {
    // Any non-empty text enables OK.
    okButton()->setEnabled(!m_password->text().isEmpty());
}

void PasswordPrompt::finishWith(Outcome outcome) {
    m_outcome = outcome;
    if (outcome == Outcome::Password)
        accept();
    else
        reject();
}

PasswordPrompt::Outcome PasswordPrompt::run() {
    // Escape or the window's close button reject without finishWith, so this reset makes them come
    // back as Cancelled, and a second run never returns the outcome of the first.
    m_outcome = Outcome::Cancelled;
    exec();
    return m_outcome;
}

}  // namespace kv
