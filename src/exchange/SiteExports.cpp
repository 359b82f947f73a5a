/*
 * Runs the web-site and help-file exports of a branch and registers both with the branch exporter
 * registry. Each run goes through startRun (settings dialog, then progress window), calls the
 * exporter, drops the progress window, and then reports either the run's error or one summary of
 * the notes that got no page. Every question and message goes through the shared SiteExportPrompts
 * table, whose defaults are the dialogs below. After a successful help-file run, the C and Pascal
 * id maps may be asked for and written.
 */
#include "exchange/SiteExports.h"

#include "exchange/BranchExport.h"
#include "exchange/ChmExport.h"
#include "exchange/HtmlSite.h"
#include "i18n/ErrorText.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "store/ProgressForm.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>

namespace kv::exchange {
namespace {

// The default settings prompt is a modal ExportTitleDialog, and any result other than Accepted
// counts as cancelled.
std::optional<ChmSettings> askSettings(QWidget* window, const QString& title, bool helpFile) {
    ExportTitleDialog dialog(title, helpFile, window);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.settings();
}

QString askMapPath(QWidget* window, const QString& caption, const QString& filter, const QString& proposed) {
    return QFileDialog::getSaveFileName(window, caption, proposed, filter);
}

void showMessage(QWidget* window, const QString& title, const QString& text, const QString& details) {
    // This is always a critical box with one OK button, and the detail pane is added only when
    // there are details.
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, window);
    if (!details.isEmpty())
        box.setDetailedText(details);
    box.exec();
}

QString applicationTitle() {
    return QGuiApplication::applicationDisplayName();
}

// NotWritten keeps the file system's cause after the translated text, while the other two reasons
// drop the detail. A value outside the three cases falls through to the bare detail.
QString failureText(const NodeFailure& failure) {
    switch (failure.reason) {
        case PageFailure::NoContent:
            return i18n::text("export.noContent");
        case PageFailure::NotLoaded:
            return i18n::text("export.notLoaded");
        case PageFailure::NotWritten:
            return i18n::text("export.notWritten") + QStringLiteral(" ") + failure.detail;
    }
    return failure.detail;
}

// One message for every note that got no page, instead of one box per note.
void showFailures(QWidget* window, const QList<NodeFailure>& failures) {
    if (failures.isEmpty())
        return;
    // Each line reads name (id): reason, for example "Intro (42): " followed by the NoContent
    // text. The number of failures fills the caption.
    QStringList lines;
    for (const NodeFailure& failure : failures)
        lines.append(QStringLiteral("%1 (%2): %3").arg(failure.name).arg(failure.nodeId).arg(failureText(failure)));
    siteExportPrompts().message(window, applicationTitle(), i18n::text("export.failedPages").arg(failures.size()),
                                lines.join(u'\n'));
}

void showError(QWidget* window, const Error& error, const QString& details = {}) {
    if (error.isSilent())
        return;
    siteExportPrompts().message(window, applicationTitle(), i18n::errorText(error), details);
}

// Asks where a map goes (beside the help file, with its name) and writes it there.
void saveMap(QWidget* window, const QString& target, const QString& caption, const QString& filter,
             const QString& suffix, const std::function<QByteArray(const QString&)>& content) {
    // The proposal sits beside the help file. For "/out/my.help.chm" and ".h" it is
    // "/out/my.help.h", because completeBaseName keeps every dot but the last.
    const QFileInfo chm(target);
    const QString proposed = chm.dir().filePath(chm.completeBaseName() + suffix);
    QString path = siteExportPrompts().mapPath(window, caption, filter, proposed);
    if (path.isEmpty())
        return;
    // A name typed without an extension gets the map's own, so "ids" becomes "ids.h". An extension
    // the user typed is kept.
    if (QFileInfo(path).suffix().isEmpty())
        path += suffix;
    // The content is built only now, from the final path, and a write failure is shown without
    // ending the run.
    if (Status written = writeExportFile(path, content(path)); !written)
        showError(window, written.error());
}

// The settings asked for and the progress window shown; nullopt when the user cancelled or
// another long operation holds the progress window.
struct RunStart {
    ChmSettings settings;
    std::unique_ptr<ProgressForm> progress;
};
std::optional<RunStart> startRun(const BranchExportJob& job, bool helpFile) {
    if (!job.source)
        return std::nullopt;
    // The title is preset with the target's base name, so "/out/notes.html" gives "notes".
    std::optional<ChmSettings> settings =
        siteExportPrompts().settings(job.window, QFileInfo(job.path).completeBaseName(), helpFile);
    if (!settings)
        return std::nullopt;
    // The settings are asked for before the progress window is created, so cancelling them never
    // opens one.
    auto progress = ProgressForm::create(job.window, i18n::asTitle(i18n::cmd(69)));
    if (!progress)
        return std::nullopt;
    progress->show();
    return RunStart{*std::move(settings), std::move(progress)};
}

}  // namespace

SiteExportPrompts& siteExportPrompts() {
    // The table is built once, on first use. Members that tests replace stay replaced for every
    // later run.
    static SiteExportPrompts prompts{askSettings, askMapPath, showMessage};
    return prompts;
}

void runHtmlSiteExport(const BranchExportJob& job) {
    std::optional<RunStart> run = startRun(job, false);
    if (!run)
        return;
    HtmlSiteRequest request;
    request.targetPath = job.path;
    request.title = run->settings.title;
    request.exportList = job.exportList;
    Result<SiteExportReport> report = exportHtmlSite(*job.source, request, *run->progress);
    // The progress window is destroyed before any message, so no box opens over it.
    run->progress.reset();
    if (!report) {
        showError(job.window, report.error());
        return;
    }
    showFailures(job.window, report->failures);
}

void runChmExport(const BranchExportJob& job) {
    std::optional<RunStart> run = startRun(job, true);
    if (!run)
        return;
    // The settings stay inside `run`, which lives to the end of this function, so the pointer
    // stays valid for the map lambdas too.
    const ChmSettings* settings = &run->settings;
    ChmRequest request;
    request.targetPath = job.path;
    request.title = settings->title;
    request.exportList = job.exportList;
    request.lcid = settings->lcid;
    request.utf8Pages = settings->utf8Pages;
    Result<ChmReport> report = exportChm(*job.source, request, *run->progress);
    run->progress.reset();
    if (!report) {
        // A failed compile shows the compiler's own lines beneath the caption.
        if (report.error().code == Failed && report.error().path.isEmpty())
            siteExportPrompts().message(job.window, applicationTitle(), i18n::text("export.compileFailed"),
                                        report.error().message);
        else
            showError(job.window, report.error());
        return;
    }
    // The maps are offered one after the other, each only when ticked, and a cancelled or failed C
    // map does not stop the Pascal one.
    showFailures(job.window, report->failures);
    if (settings->cMap)
        saveMap(job.window, job.path, i18n::own(i18n::OwnText::GenerateCMap), QStringLiteral("C (*.h)"),
                QStringLiteral(".h"), [&](const QString&) { return report->cMap; });
    if (settings->pascalMap)
        saveMap(job.window, job.path, i18n::own(i18n::OwnText::GeneratePascalMap), QStringLiteral("Delphi (*.pas)"),
                QStringLiteral(".pas"), [&](const QString& path) { return pascalUnit(*report, path); });
}

void registerSiteExports() {
    registerBranchExporter({ExportFormat::Html, {}, runHtmlSiteExport});
    // The help-file format is registered with a check that is true only while chmCompilerPath() is
    // non-empty.
    registerBranchExporter({ExportFormat::Chm, [] { return !chmCompilerPath().isEmpty(); }, runChmExport});
}

}  // namespace kv::exchange
