/*
 * Builds the modal save question: a question icon, the note name in quotes inside the translated
 * text, a check box that starts checked, and three buttons. Each button records its Answer before
 * it closes the dialog. OK and No accept it, and Cancel rejects it. Closing by Escape or the title
 * bar leaves the initial Cancel answer.
 */
#include "editor/AskSaveForm.h"

#include "i18n/OwnText.h"
#include "i18n/Translator.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kv::editor {

AskSaveForm::AskSaveForm(const QString& noteName, QWidget* parent)
    : QDialog(parent), m_confirm(new QCheckBox(i18n::own(i18n::OwnText::ConfirmChanges), this)) {
    setObjectName(QStringLiteral("AskSaveForm"));
    setWindowTitle(QApplication::applicationDisplayName());
    setModal(true);
    auto* icon = new QLabel(this);
    // The style's message-box icon size makes the icon match the platform's own message boxes.
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(size, size));
    // The translated text takes the quoted note name as its %1 argument.
    auto* text = new QLabel(i18n::text("editor.askSave").arg(QLatin1Char('"') + noteName + QLatin1Char('"')), this);
    text->setObjectName(QStringLiteral("QuestionLabel"));
    text->setWordWrap(true);
    m_confirm->setObjectName(QStringLiteral("ConfirmCheck"));
    m_confirm->setChecked(true);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(i18n::cmd(299), QDialogButtonBox::AcceptRole);
    // DestructiveRole lets the button box place No apart from OK and Cancel.
    QPushButton* no = buttons->addButton(i18n::own(i18n::OwnText::No), QDialogButtonBox::DestructiveRole);
    QPushButton* cancel = buttons->addButton(i18n::cmd(300), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("OkButton"));
    no->setObjectName(QStringLiteral("NoButton"));
    cancel->setObjectName(QStringLiteral("CancelButton"));
    // Enter chooses Save.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        m_answer = Answer::Save;
        accept();
    });
    // No also accepts, so exec() returns Accepted for both Save and DontSave. Callers must read
    // answer() to tell them apart.
    connect(no, &QPushButton::clicked, this, [this] {
        m_answer = Answer::DontSave;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_answer = Answer::Cancel;
        reject();
    });

    // The icon sits at the top of the row, and the text takes all remaining width.
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_confirm);
    layout->addWidget(buttons);
}

// Read after exec() returns; the check box belongs to the dialog and lives as long as it does.
bool AskSaveForm::confirmChanges() const {
    return m_confirm->isChecked();
}

}  // namespace kv::editor
