/*
 * Asks which form of help-ID file to write, then where to save it, then writes it. The OK button
 * runs accept. accept calls askPath for the checked form, which by default is the save dialog
 * below, and then calls write. The form stays open when the save dialog is cancelled or writing
 * fails, so the user can choose again.
 */
#include "exchange/ExportIdsForm.h"

#include "common/SettingsStore.h"
#include "exchange/ExportFileDialog.h"
#include "i18n/ErrorText.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace kv::exchange {

ExportIdsForm::ExportIdsForm(const QString& title, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ExportIDsForm"));
    setWindowTitle(title);
    m_pascal = new QRadioButton(i18n::own(141), this);
    m_pascal->setObjectName(QStringLiteral("RadioButton1"));
    // Pascal is the starting choice. Both radio buttons share this parent, so Qt keeps only one
    // checked, and form() only needs to look at the C button.
    m_pascal->setChecked(true);
    m_c = new QRadioButton(i18n::own(140), this);
    m_c->setObjectName(QStringLiteral("RadioButton2"));
    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(i18n::cmd(299), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("BtnOk"));
    m_ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(i18n::cmd(300), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ExportIdsForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ExportIdsForm::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pascal);
    layout->addWidget(m_c);
    layout->addSpacing(8);
    layout->addWidget(buttons);
    // By default the answer comes from the real save dialog. Tests assign their own function after
    // construction.
    askPath = [this](HelpIdForm chosen) { return askSavePath(chosen); };
}

HelpIdForm ExportIdsForm::form() const {
    return m_c->isChecked() ? HelpIdForm::C : HelpIdForm::Pascal;
}

std::optional<QString> ExportIdsForm::askSavePath(HelpIdForm chosen) {
    const QString section = QStringLiteral("Settings"), key = QStringLiteral("InitialDir");
    // The start folder is the stored "InitialDir", with the desktop folder passed as the fallback.
    const QString start =
        settings::ReadString(section, key, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    const QString suffix = chosen == HelpIdForm::C ? QStringLiteral("h") : QStringLiteral("pas");
    QFileDialog dialog(this, windowTitle(), start, QStringLiteral(" (*.%1)").arg(suffix));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    // The suggested title becomes the proposed name. In C form, "A/B: x" gives "AB x.h".
    if (!m_suggestedName.isEmpty())
        dialog.selectFile(exportFileName(m_suggestedName) + u'.' + suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString path = dialog.selectedFiles().first();
    // The folder is stored only once a file is chosen, so cancelling leaves "InitialDir"
    // unchanged.
    settings::WriteString(section, key, QFileInfo(path).absolutePath());
    return path;
}

void ExportIdsForm::accept() {
    const HelpIdForm chosen = form();
    const std::optional<QString> path = askPath ? askPath(chosen) : std::nullopt;
    if (!path)
        return;  // back to the choice of the form
    // Without a write function, the dialog closes as soon as a path is chosen.
    if (write) {
        if (Status written = write(chosen, *path); !written) {
            QMessageBox::critical(this, windowTitle(), i18n::errorText(written.error()));
            return;
        }
    }
    QDialog::accept();
}

}  // namespace kv::exchange
