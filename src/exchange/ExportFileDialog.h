#pragma once
// The save dialog the four export commands share. It lists Kelvora, and the HTML, compiled
// help and PDF entries only while their exporters are available. It starts in the folder last
// used ("Settings"/"InitialDir"), proposes the first selected node's title (or the file's name)
// as the file name, asks before overwriting and preselects the command's format. The filter
// finally chosen, not the command, decides the format.

#include "exchange/BranchExport.h"

#include <QString>

#include <memory>
#include <optional>

class QFileDialog;
class QWidget;

namespace kv::exchange {

struct ExportFileChoice {
    QString path;
    ExportFormat format = ExportFormat::Kvr;
};

// A title as a file name: the characters \ / : * ? " < > | removed.
QString exportFileName(const QString& title);

// The dialog, set up but not shown (`title` without "&"); tests look at it.
std::unique_ptr<QFileDialog> makeExportFileDialog(QWidget* parent, ExportFormat command, const QString& suggestedName,
                                                  const QString& title);
// Shows it; the chosen path and the format of the chosen filter, nullopt when cancelled. The
// chosen folder is stored as "InitialDir".
std::optional<ExportFileChoice> askExportFile(QWidget* parent, ExportFormat command, const QString& suggestedName,
                                              const QString& title);
// The format of a filter entry of that dialog.
std::optional<ExportFormat> exportFormatOfFilter(const QString& filter);

}  // namespace kv::exchange
