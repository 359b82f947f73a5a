#pragma once
// The web-site and help-file exporters behind the shared export file dialog. Their run does
// everything after that dialog: the settings dialog, the progress window, the export, and one
// summary of what could not be written. The help file is offered only when chmcmd is installed.

#include "exchange/SiteExportDialogs.h"

#include <QString>

#include <functional>
#include <optional>

namespace kv::exchange {

struct BranchExportJob;

// Registers ExportFormat::Html and ExportFormat::Chm; called once at start-up.
void registerSiteExports();

// What the runs ask and show; tests answer here instead of the dialogs.
struct SiteExportPrompts {
    // The settings, preset with `title`; nullopt when cancelled.
    std::function<std::optional<ChmSettings>(QWidget* window, const QString& title, bool helpFile)> settings;
    // Where a map of help ids goes; empty when cancelled.
    std::function<QString(QWidget* window, const QString& caption, const QString& filter, const QString& proposed)>
        mapPath;
    // An error or the summary of notes that could not be written.
    std::function<void(QWidget* window, const QString& title, const QString& text, const QString& details)> message;
};
SiteExportPrompts& siteExportPrompts();

void runHtmlSiteExport(const BranchExportJob& job);
void runChmExport(const BranchExportJob& job);

}  // namespace kv::exchange
