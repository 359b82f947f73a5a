#pragma once
// The export and import commands of the note tree: the four branch exports through the shared
// export file dialog (ActionExportKvr, ActionExportHtml, ActionExportChm, ActionExportPdf), the
// help-ID export (ActionExportIdList) and the import of knowledge bases and other files at a
// placement (ActionImport). The .kvr export registers itself as the Kelvora entry's exporter.

#include "common/Result.h"
#include "exchange/BranchExport.h"
#include "tree/NodeRecord.h"

#include <QList>
#include <QObject>
#include <QPoint>

#include <functional>
#include <optional>

class QAction;
class QWidget;

namespace kv {

class KnowledgeBase;
class TreePanel;

namespace exchange {

// The questions the commands ask; the defaults show dialogs, tests answer from data.
struct ExchangePrompts {
    // The placement menu of the import: one of `choices`, or nullopt.
    std::function<std::optional<Placement>(const QList<Placement>& choices, const QPoint& at)> askPlacement;
    // The files to import (the open-file dialog), empty when cancelled.
    std::function<QStringList()> askImportFiles;
    // The password of an encrypted source; nullopt to stop.
    std::function<std::optional<QString>(const QString& path, bool wrongBefore)> askSourcePassword;
};

class ExchangeActions : public QObject {
    Q_OBJECT
public:
    ExchangeActions(QWidget* window, KnowledgeBase& kb, TreePanel& tree);

    void setPrompts(const ExchangePrompts& prompts);
    QList<QAction*> exportActions() const;  // Kelvora, HTML, CHM, PDF, ID list
    QAction* importAction() const { return m_import; }
    QAction* exportAction(ExportFormat format) const;
    QAction* exportIdsAction() const { return m_exportIds; }

    // The export list: the selected nodes whose parent is not selected, in display order.
    QList<qint64> exportList() const;
    // Enables the commands by the file's state and the tree's selection.
    void updateActions();

    void exportBranch(ExportFormat command);
    void exportIds();
    void importFiles();
    // Imports `paths` one after another at the placement; stops at the first that fails.
    void importAt(qint64 targetId, Placement placement, const QStringList& paths);
    // The Kelvora exporter behind the dialog's first entry: the new file's password, then the
    // export with its progress window.
    static void exportKvr(const BranchExportJob& job);

signals:
    // The file changed size: an import or export added to it or wrote beside it.
    void fileChanged();

private:
    void retranslate();
    QString firstSelectedTitle() const;
    std::optional<Placement> askPlacement(qint64 targetId, NodeKind kind, const QPoint& at);
    Result<QList<qint64>> importOne(qint64 targetId, Placement placement, const QString& path, bool& cancelled);

    QWidget* m_window;
    KnowledgeBase& m_kb;
    TreePanel& m_tree;
    ExchangePrompts m_prompts;
    QList<QAction*> m_exports;  // in ExportFormat order
    QAction* m_exportIds = nullptr;
    QAction* m_import = nullptr;
};

}  // namespace exchange
}  // namespace kv
