/*
 * Shows a repair report as read-only, unwrapped text with Save As and Close buttons. Save As asks
 * for a path and writes through the static saveReport, which needs no dialog.
 */
#include "store/RepairReportDialog.h"

#include "i18n/OwnText.h"
#include "i18n/Translator.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace kv {

RepairReportDialog::RepairReportDialog(const QString& report, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("RepairReport"));
    setWindowTitle(i18n::asTitle(i18n::own(i18n::OwnText::Repair)));
    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setPlainText(report);
    auto* buttons = new QDialogButtonBox(this);
    m_saveAs = buttons->addButton(i18n::text("shell.saveAs"), QDialogButtonBox::ActionRole);
    // Close has RejectRole, so its click emits rejected(), which is connected to reject() below.
    buttons->addButton(i18n::asTitle(i18n::cmd(301)), QDialogButtonBox::RejectRole);
    connect(m_saveAs, &QPushButton::clicked, this, &RepairReportDialog::saveAs);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
    resize(640, 420);
}

Status RepairReportDialog::saveReport(const QString& report, const QString& path) {
    // QSaveFile writes to a temporary file and replaces `path` only on commit, so a failure leaves
    // any existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return makeError(Failed, file.errorString());
    // Owner only before any byte is written: the report lists note titles.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = report.toUtf8();
    // Commit happens only after a complete write. Without a commit, QSaveFile discards the
    // temporary file when it is destroyed.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return makeError(Failed, file.errorString());
    return {};
}

void RepairReportDialog::saveAs() {
    const QString path =
        QFileDialog::getSaveFileName(this, i18n::asTitle(i18n::text("shell.saveAs")),
                                     QDir::home().filePath(QStringLiteral("Repair.txt")), QStringLiteral("*.txt"));
    // An empty path means the file dialog was cancelled, so nothing is written.
    if (path.isEmpty())
        return;
    if (Status saved = saveReport(m_text->toPlainText(), path); !saved)
        QMessageBox::critical(this, windowTitle(), i18n::text("shell.reportNotSaved").arg(saved.error().message));
}

}  // namespace kv
