/*
 * runPdfExport chains the export dialog, exportPdf under a progress window and the messages about
 * the result; registerPdfExport hands it to the branch exporter registry for ExportFormat::Pdf.
 */
#include "exchange/PdfExportRun.h"

#include "exchange/BranchExport.h"
#include "exchange/PdfExportDialog.h"
#include "i18n/ErrorText.h"
#include "i18n/Translator.h"
#include "store/ProgressForm.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

namespace kv::exchange {

namespace {

constexpr int kCmdExport = 69;

// One line of the summary's details: a note named Plans with ID 146 gives "Plans (146): " followed
// by the translated cause for a missing or unreadable note.
QString failureLine(const PdfNoteFailure& failure) {
    const QString message = failure.notFound ? i18n::text("pdf.idNotFound") : i18n::text("editor.notLoaded");
    return QStringLiteral("%1 (%2): %3").arg(failure.name, QString::number(failure.nodeId), message);
}

}  // namespace

void runPdfExport(const BranchExportJob& job) {
    if (!job.source)
        return;
    PdfExportDialog dialog(job.path, job.window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const PdfExportOptions options = dialog.options();
    const PdfExtendedSettings extended = dialog.extendedSettings();

    Result<PdfExportReport> report = makeError(Failed, QString());
    {
        auto progress = ProgressForm::create(job.window, i18n::cmd(kCmdExport).remove(u'&'));
        if (!progress)
            return;  // another long operation runs
        report = exportPdf(*job.source, job.exportList, job.path, options, *progress);
    }
    const QString title = i18n::asTitle(i18n::cmd(kCmdExport));
    // Silent errors end the run without a box.
    if (!report) {
        if (!report.error().isSilent())
            QMessageBox::critical(job.window, title, i18n::errorText(report.error()));
        return;
    }
    // One summary for every note that could not be written, instead of a box per note.
    if (!report->failures.isEmpty()) {
        QStringList lines;
        for (const PdfNoteFailure& failure : report->failures)
            lines.append(failureLine(failure));
        QMessageBox box(QMessageBox::Warning, title, i18n::text("pdf.someNotesMissing"), QMessageBox::Ok, job.window);
        box.setDetailedText(lines.join(u'\n'));
        box.exec();
    }
    // A successful report means the file was finished, even after a cancel or skipped notes, so it
    // is opened in those cases too.
    if (extended.openWhenWritten)
        QDesktopServices::openUrl(QUrl::fromLocalFile(job.path));
}

void registerPdfExport() {
    registerBranchExporter({ExportFormat::Pdf, {}, &runPdfExport});
}

}  // namespace kv::exchange
