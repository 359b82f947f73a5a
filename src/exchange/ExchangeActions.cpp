/*
 * Builds the tree window's export and import QActions and routes them to the work. An export
 * action asks for a file through the shared export dialog and hands a BranchExportJob to the
 * exporter registered for the format chosen there. The ID-list action opens the ID form, and the
 * import action asks for a placement, then for files, then imports them one by one as undoable
 * commands. Each command first calls updateActions, which derives the enabled states from the
 * knowledge base's open and read-only state and from the selection, so a stale action does
 * nothing. setPrompts lets tests answer in place of the menus and dialogs.
 */
#include "exchange/ExchangeActions.h"

#include "common/SettingsStore.h"
#include "exchange/ExportFileDialog.h"
#include "exchange/ExportIdsForm.h"
#include "exchange/FileImport.h"
#include "exchange/HelpIdExport.h"
#include "exchange/ImportCommand.h"
#include "exchange/KvrExport.h"
#include "exchange/KvrImport.h"
#include "i18n/ErrorText.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "store/KnowledgeBase.h"
#include "store/NewPasswordDialog.h"
#include "store/PasswordPrompt.h"
#include "store/ProgressForm.h"
#include "tree/NodeStore.h"
#include "tree/NodeTreeView.h"
#include "tree/TreeModel.h"
#include "tree/TreePanel.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMessageBox>
#include <QStandardPaths>
#include <QToolButton>
#include <QUndoStack>

namespace kv::exchange {
namespace {

using i18n::OwnText;

// One export action per entry; `caption` is looked up again through i18n::text on every
// retranslate.
struct ExportCommand {
    ExportFormat format;
    const char* objectName;
    const char* caption;  // language key
};
// retranslate pairs these entries with m_exports by position, and exportAction looks an action up
// at int(format) - 1, so the entries must stay in ExportFormat's order.
constexpr ExportCommand kExportCommands[] = {
    {ExportFormat::Kvr, "ActionExportKvr", "toolbars.exportKvr"},
    {ExportFormat::Html, "ActionExportHtml", "toolbars.exportHtml"},
    {ExportFormat::Chm, "ActionExportChm", "toolbars.exportChm"},
    {ExportFormat::Pdf, "ActionExportPdf", "toolbars.exportPdf"},
};

// One entry of the import placement menu; the chosen action carries `placement` as an int in its
// data.
struct PlacementEntry {
    Placement placement;
    const char* objectName;
    OwnText caption;
};
// The menu lists the allowed placements in this order, whatever order askPlacement collected them
// in.
constexpr PlacementEntry kPlacements[] = {
    {Placement::Before, "ImportBefore", OwnText::InsertBefore},
    {Placement::After, "ImportAfter", OwnText::InsertAfter},
    {Placement::FirstChild, "ImportFirstChild", OwnText::InsertFirstChild},
    {Placement::LastChild, "ImportLastChild", OwnText::InsertLastChild},
};

// The same section and key as the export file dialog's, so import and export start in the last
// folder either used.
const QString kSection = QStringLiteral("Settings");
const QString kInitialDir = QStringLiteral("InitialDir");
// Listed first in the import dialog, ahead of every registered importer's filter.
const QString kKvrFilter = QStringLiteral("Kelvora (*.kvr)");

// The folder stored last, or the desktop when none is stored yet.
QString startFolder() {
    return settings::ReadString(kSection, kInitialDir,
                                QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

// Drops the access-key markers, e.g. "&Import" gives "Import", for titles and tooltips.
QString withoutAccessKey(const QString& caption) {
    return QString(caption).remove(u'&');
}

}  // namespace

// The window is the QObject parent and the parent of every action, so all of them are deleted with
// it.
ExchangeActions::ExchangeActions(QWidget* window, KnowledgeBase& kb, TreePanel& tree)
    : QObject(window), m_window(window), m_kb(kb), m_tree(tree) {
    for (const ExportCommand& command : kExportCommands) {
        auto* action = new QAction(window);
        action->setObjectName(QString::fromLatin1(command.objectName));
        action->setIcon(QIcon::fromTheme(QStringLiteral("document-export")));
        // The format is copied into each lambda so every action exports its own format.
        const ExportFormat format = command.format;
        connect(action, &QAction::triggered, this, [this, format] { exportBranch(format); });
        m_exports.append(action);
    }
    m_exportIds = new QAction(window);
    m_exportIds->setObjectName(QStringLiteral("ActionExportIdList"));
    connect(m_exportIds, &QAction::triggered, this, &ExchangeActions::exportIds);
    m_import = new QAction(window);
    m_import->setObjectName(QStringLiteral("ActionImport"));
    m_import->setIcon(QIcon::fromTheme(QStringLiteral("document-import")));
    connect(m_import, &QAction::triggered, this, &ExchangeActions::importFiles);

    // Without this entry branchExporter(Kvr) finds nothing and exportBranch returns before writing
    // a .kvr file.
    registerBranchExporter({ExportFormat::Kvr, {}, &ExchangeActions::exportKvr});
    // A view without a selection model gets no updates here; the enabled states are then set only
    // by the call below and by each command's own call.
    if (QItemSelectionModel* selection = m_tree.treeView()->selectionModel())
        connect(selection, &QItemSelectionModel::selectionChanged, this, &ExchangeActions::updateActions);
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, &ExchangeActions::retranslate);
    retranslate();
    updateActions();
}

// Only non-empty functions replace the current ones, so a prompt once set cannot be cleared back
// to the default dialog through this call.
void ExchangeActions::setPrompts(const ExchangePrompts& prompts) {
    if (prompts.askPlacement)
        m_prompts.askPlacement = prompts.askPlacement;
    if (prompts.askImportFiles)
        m_prompts.askImportFiles = prompts.askImportFiles;
    if (prompts.askSourcePassword)
        m_prompts.askSourcePassword = prompts.askSourcePassword;
}

QList<QAction*> ExchangeActions::exportActions() const {
    return m_exports + QList<QAction*>{m_exportIds};
}

// QList::value returns nullptr for a format outside the list.
QAction* ExchangeActions::exportAction(ExportFormat format) const {
    return m_exports.value(int(format) - 1);
}

// The tooltip is the freshly translated text without its access key.
void ExchangeActions::retranslate() {
    for (qsizetype i = 0; i < m_exports.size(); ++i) {
        m_exports[i]->setText(i18n::text(kExportCommands[i].caption));
        m_exports[i]->setToolTip(withoutAccessKey(m_exports[i]->text()));
    }
    m_exportIds->setText(i18n::text("toolbars.exportIdList"));
    m_import->setText(i18n::own(OwnText::Import));
    m_import->setToolTip(i18n::text("exchange.importHint"));
}

// Rows are put in display order and the root row maps to RootNodeId. topsOf then keeps only the
// nodes with no selected ancestor, e.g. a selection {A, child of A, B} gives {A, B}. If topsOf
// fails, the full selection is exported as it is.
QList<qint64> ExchangeActions::exportList() const {
    QModelIndexList rows = m_tree.treeView()->selectionModel()->selectedRows();
    TreeModel::sortInDisplayOrder(rows);
    QList<qint64> ids;
    for (const QModelIndex& row : rows)
        ids.append(m_tree.model()->isRoot(row) ? RootNodeId : TreeModel::idOf(row));
    // A node below another selected one travels with it.
    auto tops = KvrExport::topsOf(m_kb, ids);
    return tops ? *tops : ids;
}

// Serves as the suggested file name. With nothing or only the root selected, it is the base name
// of the knowledge base file, e.g. "notes.backup" for "notes.backup.kvr".
QString ExchangeActions::firstSelectedTitle() const {
    QModelIndexList rows = m_tree.treeView()->selectionModel()->selectedRows();
    TreeModel::sortInDisplayOrder(rows);
    if (rows.isEmpty() || m_tree.model()->isRoot(rows.first()))
        return QFileInfo(m_kb.path()).completeBaseName();
    return rows.first().data(Qt::DisplayRole).toString();
}

// Exports need an open file and a selected row, and every format but Kelvora also needs a
// registered exporter. Import needs only a writable open file, because it falls back to the root.
void ExchangeActions::updateActions() {
    const bool open = m_kb.isOpen();
    const bool selected = open && !m_tree.treeView()->selectionModel()->selectedRows().isEmpty();
    for (const ExportCommand& command : kExportCommands)
        exportAction(command.format)
            ->setEnabled(selected && (command.format == ExportFormat::Kvr || branchExporter(command.format)));
    m_exportIds->setEnabled(selected);
    m_import->setEnabled(open && !m_kb.isReadOnly());
}

// updateActions runs first so a call made while the action is stale does nothing. The progress
// check is repeated after the modal dialog, so a second job cannot start while a progress window
// is up. The exporter is chosen by the format picked in the dialog, which may differ from
// `command`.
void ExchangeActions::exportBranch(ExportFormat command) {
    updateActions();
    if (!exportAction(command)->isEnabled() || ProgressForm::isShown())
        return;
    const QString title = withoutAccessKey(i18n::cmd(69));
    const auto choice = askExportFile(m_window, command, firstSelectedTitle(), title);
    if (!choice || ProgressForm::isShown())
        return;
    const BranchExporter* exporter = branchExporter(choice->format);
    if (!exporter)
        return;
    exporter->run(BranchExportJob{m_window, &m_kb, exportList(), choice->path});
    emit fileChanged();
}

// Nothing is written when the password dialog is cancelled or no progress window can be made. The
// progress window closes before any error box appears, and errors marked silent show none.
void ExchangeActions::exportKvr(const BranchExportJob& job) {
    NewPasswordDialog passwordDialog(job.window);
    passwordDialog.setWindowTitle(i18n::asTitle(i18n::own(OwnText::Password)));
    if (passwordDialog.exec() != QDialog::Accepted)
        return;
    const QString title = withoutAccessKey(i18n::cmd(69));
    auto progress = ProgressForm::create(job.window, title);
    if (!progress)
        return;
    KvrExport exporter(*job.source);
    exporter.setProgress(*progress);
    auto written = exporter.run(job.exportList, job.path, passwordDialog.choice());
    progress.reset();
    if (!written && !written.error().isSilent())
        QMessageBox::critical(job.window, title, i18n::errorText(written.error()));
}

void ExchangeActions::exportIds() {
    updateActions();
    if (!m_exportIds->isEnabled())
        return;
    // The current selection is fixed before the form opens, so later changes to the tree do not
    // alter what is written.
    ExportIdsForm form(withoutAccessKey(m_exportIds->text()), m_window);
    form.setSuggestedName(firstSelectedTitle());
    const QList<qint64> selection = exportList();
    // Captures locals and this by reference; it is valid only while form.exec() runs.
    form.write = [&](HelpIdForm chosen, const QString& path) {
        HelpIdRequest request{selection, chosen, {}, QFileInfo(m_kb.path()).completeBaseName()};
        return ExportHelpIds(m_kb, request, path);
    };
    form.exec();
}

// The root with no children gets LastChild without a question, and a root with children offers
// FirstChild and LastChild. A Document target always gets After. Any other node offers After and
// FirstChild, plus Before when its Idx is above 0 and LastChild when it has children. A failed
// child lookup counts as no children, and a failed record lookup leaves Before out.
std::optional<Placement> ExchangeActions::askPlacement(qint64 targetId, NodeKind kind, const QPoint& at) {
    // The rules of a new node's placement, with the import's entries.
    NodeStore store(m_kb);
    const bool hasChildren = store.hasChildren(targetId).valueOr(false);
    QList<Placement> choices;
    if (targetId == RootNodeId) {
        if (!hasChildren)
            return Placement::LastChild;
        choices = {Placement::FirstChild, Placement::LastChild};
    } else if (kind == NodeKind::Document) {
        return Placement::After;
    } else {
        auto record = store.node(targetId);
        if (record && record->idx > 0)
            choices << Placement::Before;
        choices << Placement::After << Placement::FirstChild;
        if (hasChildren)
            choices << Placement::LastChild;
    }
    if (m_prompts.askPlacement)
        return m_prompts.askPlacement(choices, at);
    // The fallback is a menu at `at`; closing it without a pick returns nullopt.
    QMenu menu(m_window);
    menu.setObjectName(QStringLiteral("ImportPlacementMenu"));
    menu.addSection(withoutAccessKey(i18n::own(OwnText::Import)));
    for (const PlacementEntry& entry : kPlacements) {
        if (!choices.contains(entry.placement))
            continue;
        QAction* action = menu.addAction(i18n::own(entry.caption));
        action->setObjectName(QString::fromLatin1(entry.objectName));
        action->setData(int(entry.placement));
    }
    QAction* picked = menu.exec(at);
    if (!picked)
        return std::nullopt;
    return Placement(picked->data().toInt());
}

void ExchangeActions::importFiles() {
    updateActions();
    if (!m_import->isEnabled() || ProgressForm::isShown())
        return;
    // The target is the first selected row in display order, or the model's root index when
    // nothing is selected. An invalid index also counts as the root.
    QModelIndexList rows = m_tree.treeView()->selectionModel()->selectedRows();
    TreeModel::sortInDisplayOrder(rows);
    const QModelIndex targetIndex = rows.isEmpty() ? m_tree.model()->rootIndex() : rows.first();
    const bool root = !targetIndex.isValid() || m_tree.model()->isRoot(targetIndex);
    const qint64 targetId = root ? RootNodeId : TreeModel::idOf(targetIndex);
    const NodeKind kind = root ? NodeKind::Root : TreeModel::kindOf(targetIndex);
    // The placement menu opens at the bottom-left corner of the target row, mapped to global
    // coordinates.
    const QRect rect = m_tree.treeView()->visualRect(targetIndex);
    const QPoint at = m_tree.treeView()->viewport()->mapToGlobal(rect.bottomLeft());
    const auto placement = askPlacement(targetId, kind, at);
    if (!placement)
        return;

    QStringList paths;
    if (m_prompts.askImportFiles) {
        paths = m_prompts.askImportFiles();
    } else {
        QStringList filters{kKvrFilter};
        for (const FileImporter* importer : fileImporters())
            filters << importer->filter;
        QFileDialog dialog(m_window, withoutAccessKey(i18n::own(OwnText::Import)), startFolder());
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setNameFilters(filters);
        dialog.setDefaultSuffix(QStringLiteral("kvr"));
        if (dialog.exec() == QDialog::Accepted)
            paths = dialog.selectedFiles();
    }
    if (paths.isEmpty())
        return;
    // Only the first file's folder is remembered for the next dialog.
    settings::WriteString(kSection, kInitialDir, QFileInfo(paths.first()).absolutePath());
    importAt(targetId, *placement, paths);
}

// A registered importer takes the path unless its suffix is kvr in any letter case, so .kvr files
// always go through KvrImport. `cancelled` is set only on the KvrImport path.
Result<QList<qint64>> ExchangeActions::importOne(qint64 targetId, Placement placement, const QString& path,
                                                 bool& cancelled) {
    if (const FileImporter* importer = fileImporterFor(path);
        importer && QFileInfo(path).suffix().compare(QLatin1String("kvr"), Qt::CaseInsensitive) != 0)
        return importer->run(FileImportJob{m_window, &m_kb, targetId, placement, path});

    const QString title = withoutAccessKey(i18n::own(OwnText::Import));
    KvrImport kvrImport(m_kb);
    bool asked = false;
    kvrImport.setPasswordPrompt([&](const QString& source) -> std::optional<QString> {
        // std::exchange returns the previous flag, so the first prompt reads false and every later
        // one reads true, showing the wrong-password state.
        const bool wrongBefore = std::exchange(asked, true);
        if (m_prompts.askSourcePassword)
            return m_prompts.askSourcePassword(source, wrongBefore);
        PasswordPrompt prompt(source, {}, m_window);
        prompt.setWindowTitle(title);
        prompt.otherFileButton()->hide();  // another file is the open-file dialog's business
        prompt.setWrongPassword(wrongBefore);
        if (prompt.run() != PasswordPrompt::Outcome::Password)
            return std::nullopt;
        return prompt.password();
    });
    // The password is asked before the progress window comes up.
    KnowledgeBase source;
    if (Status opened = kvrImport.openSource(source, path); !opened)
        return opened.error();
    // If no progress window can be made, the import ends as Cancelled after the source is already
    // open.
    auto progress = ProgressForm::create(m_window, title);
    if (!progress)
        return makeError(Cancelled, {});
    kvrImport.setProgress(*progress);
    auto imported = kvrImport.run(source, targetId, placement);
    progress.reset();
    if (!imported)
        return imported.error();
    // The tops are returned even when the user cancelled, so the part already imported still
    // becomes a command.
    cancelled = imported->cancelled;
    return imported->tops;
}

// FirstChild and LastChild put the new nodes under the target; Before and After put them under the
// target's parent. If that lookup fails, the parent is taken from a default NodeRecord.
void ExchangeActions::importAt(qint64 targetId, Placement placement, const QStringList& paths) {
    TreeModel* model = m_tree.model();
    const bool below = placement == Placement::FirstChild || placement == Placement::LastChild;
    const qint64 parentId = below ? targetId : NodeStore(m_kb).node(targetId).valueOr(NodeRecord{}).parentId;
    bool anything = false;
    for (const QString& path : paths) {
        bool cancelled = false;
        auto tops = importOne(targetId, placement, path, cancelled);
        // A failure shows its message, unless it is marked silent, and stops the loop; files
        // imported before it stay in place.
        if (!tops) {
            if (!tops.error().isSilent())
                QMessageBox::critical(m_window, QFileInfo(path).fileName(), i18n::errorText(tops.error()));
            break;
        }
        if (!tops->isEmpty()) {
            anything = true;
            // With an undo stack, push runs redo and the stack owns the command. Without one, the
            // command is applied directly and then deleted.
            auto* command = new ImportNodesCommand(m_kb, model, *tops, parentId);
            if (QUndoStack* stack = model->undoStack()) {
                stack->push(command);
            } else {
                command->redo();
                delete command;
            }
        }
        // A cancel keeps what this file already imported but skips the remaining files.
        if (cancelled)
            break;
    }
    // The target is expanded only when something landed under a non-root node that the model still
    // shows.
    if (anything && below && targetId != RootNodeId)
        if (const QModelIndex target = model->indexOfId(targetId); target.isValid())
            m_tree.treeView()->expand(target);
    // Emitted even when nothing was imported.
    emit fileChanged();
}

}  // namespace kv::exchange
