#pragma once
// The PDF exporter behind the shared export file dialog: shows the PDF export dialog, runs the
// export under the progress window and reports the notes it could not write.

class QWidget;

namespace kv::exchange {

struct BranchExportJob;

// Registers the exporter for ExportFormat::Pdf; called once at start-up.
void registerPdfExport();

// The whole run for one job (what the registered exporter does).
void runPdfExport(const BranchExportJob& job);

}  // namespace kv::exchange
