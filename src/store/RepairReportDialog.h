#pragma once
// The repair's report in a window of the program: read-only text, "Save As..." and Close. The
// report names notes of the knowledge base, so it is written to disk only where the user asks,
// as UTF-8 and readable by the owner alone.

#include "common/Result.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace kv {

class RepairReportDialog : public QDialog {
    Q_OBJECT
public:
    RepairReportDialog(const QString& report, QWidget* parent = nullptr);

    QPlainTextEdit* textView() const { return m_text; }
    QPushButton* saveAsButton() const { return m_saveAs; }

    // Writes `report` to `path` as UTF-8, mode 0600, replacing the file as a whole.
    static Status saveReport(const QString& report, const QString& path);

private:
    void saveAs();

    QPlainTextEdit* m_text;
    QPushButton* m_saveAs;
};

}  // namespace kv
