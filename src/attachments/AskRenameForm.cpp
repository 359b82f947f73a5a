/*
 * Builds the rename prompt and reports its answer. Every edit of the line edit goes through
 * cleanText, which strips forbidden characters and then updates the buttons. updateButtons decides
 * which button is enabled and which is the default. ask runs the dialog modally and turns
 * acceptance into the trimmed text of the edit.
 */
#include "attachments/AskRenameForm.h"

#include "attachments/AttachNames.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kv {

AskRenameForm::AskRenameForm(const QString& taken, const QString& proposal, QWidget* parent)
    : QDialog(parent), m_taken(taken) {
    setWindowTitle(QCoreApplication::applicationName());
    auto* icon = new QLabel(this);
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(size, size));
    icon->setAlignment(Qt::AlignTop);
    QString message = i18n::own(i18n::OwnText::NameExists);
    // Each "%s" in the translated message becomes the taken name; plain-text format below keeps a
    // name containing markup from being rendered as rich text.
    message.replace(QStringLiteral("%s"), taken);
    auto* text = new QLabel(message, this);
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    m_edit = new QLineEdit(proposal, this);
    // Input is capped at 255 characters.
    m_edit->setMaxLength(255);
    m_rename = new QPushButton(i18n::asTitle(i18n::own(i18n::OwnText::Rename)), this);
    m_cancel = new QPushButton(i18n::asTitle(i18n::cmd(300)), this);

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    auto* right = new QVBoxLayout;
    right->addWidget(text);
    right->addWidget(m_edit);
    top->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_rename);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    connect(m_edit, &QLineEdit::textChanged, this, &AskRenameForm::cleanText);
    connect(m_rename, &QPushButton::clicked, this, [this] {
        if (renameEnabled())
            accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Sets the starting state: an empty proposal, or one equal to the taken name, starts with
    // Rename disabled and Cancel as the default button.
    updateButtons();
    m_edit->setFocus();
    // The whole proposal is selected, so typing replaces it at once.
    m_edit->selectAll();
}

std::optional<QString> AskRenameForm::ask(QWidget* parent, const QString& taken, const QString& proposal) {
    AskRenameForm form(taken, proposal, parent);
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return form.newName();
}

QString AskRenameForm::newName() const {
    return m_edit->text().trimmed();
}

bool AskRenameForm::renameEnabled() const {
    return m_rename->isEnabled();
}

void AskRenameForm::cleanText() {
    const QString text = m_edit->text();
    const QString clean = RemoveForbiddenChars(text);
    if (clean != text) {
        // Moves the cursor back by the number of removed characters. Example: typing ':' into
        // "ab|c" gives "ab:|c" with the cursor at 3; the clean text "abc" has one character fewer,
        // so the cursor goes to 2. std::max keeps it from going below 0.
        const int cursor = m_edit->cursorPosition() - int(text.size() - clean.size());
        // Blocks textChanged while the cleaned text is set back, so cleanText is not re-entered by
        // its own setText.
        const QSignalBlocker block(m_edit);
        m_edit->setText(clean);
        m_edit->setCursorPosition(std::max(0, cursor));
    }
    updateButtons();
}

void AskRenameForm::updateButtons() {
    const QString name = m_edit->text().trimmed();
    // The comparison is exact and case-sensitive, so "A.txt" against a taken "a.txt" enables
    // Rename.
    const bool enabled = !name.isEmpty() && name != m_taken;
    m_rename->setEnabled(enabled);
    m_rename->setDefault(enabled);
    m_cancel->setDefault(!enabled);
}

void AskRenameForm::keyPressEvent(QKeyEvent* event) {
    // Enter is handled here rather than left to the default button. A disabled Rename then cancels
    // instead of leaving the key without effect.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (renameEnabled())
            accept();
        else
            reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace kv
