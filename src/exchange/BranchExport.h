#pragma once
// The formats a branch of the tree is exported to, and the exporters that write them. The export
// commands share one file dialog; the filter finally chosen there picks the exporter, so each
// format registers itself here once at start-up instead of the dialog knowing every writer.

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace kv {
class KnowledgeBase;
}

namespace kv::exchange {

// The numbers are the filter positions of the export file dialog.
enum class ExportFormat : int { Kvr = 1, Html = 2, Chm = 3, Pdf = 4 };

struct BranchExportJob {
    QWidget* window = nullptr;  // the main window: parent of the format's dialogs and progress
    KnowledgeBase* source = nullptr;
    QList<qint64> exportList;  // the selected tops in display order; RootNodeId for the whole tree
    QString path;              // the file chosen in the export file dialog
};

struct BranchExporter {
    ExportFormat format = ExportFormat::Kvr;
    std::function<bool()> available;  // empty: always; CHM, for one, only when its compiler is found
    std::function<void(const BranchExportJob&)> run;
};

// A later registration of the same format replaces the earlier one.
void registerBranchExporter(BranchExporter exporter);

// The exporter of the format when one is registered and available now, else nullptr.
const BranchExporter* branchExporter(ExportFormat format);

}  // namespace kv::exchange
