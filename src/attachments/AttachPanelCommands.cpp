// The commands of the attachment panel: opening, new folders, import and export, copy and
// paste, rename, delete and properties. Every change goes through AttachPanelEdits.

#include "attachments/AttachIconCache.h"
#include "attachments/AttachListModel.h"
#include "attachments/AttachPanel.h"
#include "attachments/AttachPropertiesDialog.h"
#include "attachments/AttachTempFiles.h"
#include "attachments/AttachTransfer.h"
#include "attachments/AttachViews.h"
#include "attachments/ImportPicker.h"
#include "common/SettingsStore.h"
#include "i18n/ErrorText.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "store/KnowledgeBase.h"
#include "store/ProgressForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTreeWidget>

namespace kv {
namespace {

using i18n::own;

// Returns the folder stored under Settings/InitialDir, or the user's desktop folder when nothing
// is stored there; every import and export dialog of the panel starts in it.
QString initialDir() {
    return settings::ReadString(QStringLiteral("Settings"), QStringLiteral("InitialDir"),
                                QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

// Stores the folder that the next dialog starts in; an empty string, as from a cancelled dialog,
// leaves the stored folder unchanged.
void rememberDir(const QString& folder) {
    if (!folder.isEmpty())
        settings::WriteString(QStringLiteral("Settings"), QStringLiteral("InitialDir"), folder);
}

}  // namespace

// The caller owns the returned progress window. Callers pass its raw pointer to the store with
// setProgress and set nullptr again before resetting it, so the store never holds a destroyed
// progress.
std::unique_ptr<Progress> AttachForm::progressFor(const QString& caption) {
    std::unique_ptr<ProgressForm> form = ProgressForm::create(window(), i18n::asTitle(caption));
    return form;
}

// Success and silent errors show nothing. Otherwise the showError hook, when set, takes the place
// of the message box, so scripted runs never block on a dialog.
void AttachForm::report(const Status& status) {
    if (status || status.error().isSilent())
        return;
    if (m_prompts.showError) {
        m_prompts.showError(status.error());
        return;
    }
    QMessageBox::critical(window(), window()->windowTitle(), i18n::errorText(status.error()));
}

// Guard for every changing command. With no note shown or no open file it returns false without a
// message; a read-only panel or file also reports the read-only error.
bool AttachForm::writableNow() {
    if (m_note == 0 || !m_kb.isOpen())
        return false;
    if (m_readOnly || m_kb.isReadOnly()) {
        report(makeError(ReadOnlyFile, i18n::text("attachments.readOnly")));
        return false;
    }
    return true;
}

// From the tree, the target is the folder of the current node. From the list, a single selected
// folder that is also the current index of the icon view's selection model becomes the target, so
// New folder creates inside it. Several items, a file, or a current index elsewhere fall back to
// the folder the list shows.
AttachId AttachForm::commandTarget(bool fromTree) const {
    if (fromTree)
        return treeFolderOf(m_tree->currentItem());
    // The focused list item when it is a folder, else the current folder.
    const QModelIndex focused = m_iconView->selectionModel()->currentIndex();
    const QList<AttachId> ids = selectedIds();
    if (focused.isValid() && ids.size() == 1 && m_model->item(focused.row()).rec.isFolder() &&
        ids.first() == m_model->item(focused.row()).id)
        return m_model->item(focused.row()).id;
    return m_folder;
}

// In the tree, the root node (no parent) stands for the note itself and yields an empty list, so
// export, copy, delete and properties do nothing on it.
QList<AttachId> AttachForm::commandItems(bool fromTree) const {
    if (!fromTree)
        return selectedIds();
    QTreeWidgetItem* node = m_tree->currentItem();
    if (!node || !node->parent())
        return {};
    return {treeFolderOf(node)};
}

// Works only with exactly one selected item. Folders are entered. A file goes to the built-in
// viewer only when internal is asked, both hooks are set and hasViewer accepts the name; otherwise
// it is extracted and opened by another program.
void AttachForm::openSelected(bool internal) {
    const QList<AttachId> ids = selectedIds();
    if (ids.size() != 1)
        return;
    const AttachItem& item = m_model->item(m_model->rowOf(ids.first()));
    if (item.rec.isFolder()) {
        OpenAttachFolder(item.id);
        return;
    }
    if (internal && m_hasViewer && m_openInViewer && m_hasViewer(item.rec.name)) {
        m_openInViewer(item.id, item.rec.name);
        return;
    }
    auto opened = m_temp->OpenAttachExternally(item.id, item.rec.name, QString());
    if (!opened)
        report(opened.error());
}

// Shared ending for import, paste, drop and attach. A folder among the results gets its tree node
// refreshed. Rows enter the list only when the target is the shown folder. The target's node gets
// an expand indicator when its UserRole+2 data is false and the store reports subfolders.
void AttachForm::afterImport(const ImportResult& result, AttachId target) {
    for (AttachId id : result.ids) {
        auto rec = m_store.GetAttach(id);
        if (rec && *rec && (*rec)->isFolder())
            refreshTreeFolder(id);
        if (target == m_folder)
            m_model->refreshItem(id);
    }
    if (QTreeWidgetItem* node = treeItem(target)) {
        if (!node->data(0, Qt::UserRole + 2).toBool() && m_store.HasAttachSubfolders(m_note, target).valueOr(false))
            node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    // The status is reported even when part succeeded, for example 3 of 5 files attached before an
    // error, and those 3 still count as a change.
    if (!result.ids.isEmpty())
        emit attachmentsChanged();
    report(result.status);
    updateActions();
}

void AttachForm::newFolder(bool fromTree) {
    if (!writableNow())
        return;
    const AttachId target = commandTarget(fromTree);
    // The new folder takes the translated New folder text in title form; created holds its id or
    // the error.
    auto created = m_edits.newFolder(m_note, target, i18n::asTitle(own(i18n::OwnText::NewFolder)));
    if (!created) {
        report(created.error());
        return;
    }
    refreshTreeFolder(*created);
    if (target == m_folder)
        m_model->refreshItem(*created);
    emit attachmentsChanged();
    // Renaming starts at once: in the list when the folder is in it, else in the tree.
    if (!fromTree && target == m_folder) {
        selectIds({*created});
        const int row = m_model->rowOf(*created);
        if (row >= 0) {
            currentView()->setFocus();
            currentView()->edit(m_model->index(row, AttachListModel::NameColumn));
        }
    } else {
        QTreeWidgetItem* node = revealFolder(*created);
        if (node) {
            // m_loading is raised only while the current node changes, for handlers that test it
            // during that call.
            m_loading = true;
            m_tree->setCurrentItem(node);
            m_loading = false;
            m_tree->setFocus();
            m_tree->editItem(node, 0);
        }
    }
    updateActions();
}

// Imports one path into the shown folder, with no dialog and no progress window; returns 0 when
// the panel is not writable or nothing was attached.
AttachId AttachForm::AttachPathToCurrentFolder(const QString& path) {
    if (!writableNow())
        return 0;
    const ImportResult result = m_edits.importPaths(m_note, m_folder, {path});
    afterImport(result, m_folder);
    return result.ids.isEmpty() ? 0 : result.ids.first();
}

// Either one directory is chosen, or several files through the picker; the hooks replace the
// dialogs. A cancel leaves paths empty and returns before anything changes.
void AttachForm::importFiles(bool fromTree, bool folder) {
    if (!writableNow())
        return;
    const AttachId target = commandTarget(fromTree);
    QStringList paths;
    if (folder) {
        const QString chosen =
            m_prompts.chooseFolder
                ? m_prompts.chooseFolder()
                : QFileDialog::getExistingDirectory(window(), i18n::asTitle(own(i18n::OwnText::Import)), initialDir());
        if (!chosen.isEmpty())
            paths << chosen;
    } else if (m_prompts.chooseFiles) {
        paths = m_prompts.chooseFiles();
    } else {
        ImportPicker picker(initialDir(), window());
        if (picker.exec() == QDialog::Accepted)
            paths = picker.selectedPaths();
    }
    if (paths.isEmpty())
        return;
    // For a chosen folder, the parent is stored: choosing /home/u/docs stores /home/u.
    rememberDir(QFileInfo(paths.first()).absolutePath());
    auto progress = progressFor(own(i18n::OwnText::Import));
    m_store.setProgress(progress.get());
    const ImportResult result = m_edits.importPaths(m_note, target, paths);
    m_store.setProgress(nullptr);
    progress.reset();
    afterImport(result, target);
}

// One file chosen in the list gets a save dialog named after it. A tree node, several items or a
// folder instead ask for a destination folder, and everything is saved there.
void AttachForm::exportItems(bool fromTree) {
    const QList<AttachId> ids = commandItems(fromTree);
    if (ids.isEmpty())
        return;
    auto first = m_store.GetAttach(ids.first());
    if (!first || !*first)
        return;
    const QString title = i18n::asTitle(i18n::cmd(69));
    if (!fromTree && ids.size() == 1 && !(*first)->isFolder()) {
        const QString name = (*first)->name;
        QString path;
        if (m_prompts.chooseExportFile) {
            path = m_prompts.chooseExportFile(name);
        } else {
            QFileDialog dialog(window(), title, QDir(initialDir()).filePath(name));
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            // For report.pdf the suffix is pdf, so typing copy in the dialog saves copy.pdf.
            dialog.setDefaultSuffix(QFileInfo(name).suffix());
            if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
                path = dialog.selectedFiles().first();
        }
        if (path.isEmpty())
            return;
        rememberDir(QFileInfo(path).absolutePath());
        auto progress = progressFor(i18n::cmd(69));
        m_store.setProgress(progress.get());
        const Status saved = m_store.SaveAttachToFile(ids.first(), path, true);
        m_store.setProgress(nullptr);
        progress.reset();
        report(saved);
        return;
    }
    const QString folder = m_prompts.chooseExportFolder
                               ? m_prompts.chooseExportFolder()
                               : QFileDialog::getExistingDirectory(window(), title, initialDir());
    if (folder.isEmpty())
        return;
    rememberDir(folder);
    auto progress = progressFor(i18n::cmd(69));
    m_store.setProgress(progress.get());
    const Status saved = m_store.SaveAttachmentsToFolder(ids, folder);
    m_store.setProgress(nullptr);
    progress.reset();
    report(saved);
}

// Called only when a receiver asks for files. All ids are written into a fresh drag folder, and
// the paths found there are returned; a failure is reported and gives an empty list.
QStringList AttachForm::extractForTransfer(const QList<AttachId>& ids, bool forDrag) {
    // Files for other programs: a fresh folder per transfer below the run folder.
    Q_UNUSED(forDrag);
    auto folder = m_temp->MakeDragFolder();
    if (!folder) {
        report(folder.error());
        return {};
    }
    QStringList paths;
    if (Status saved = m_store.SaveAttachmentsToFolder(ids, *folder); !saved) {
        report(saved);
        return {};
    }
    // Paths are rebuilt from the record names, so an item with no file of that name in the folder
    // is left out.
    for (AttachId id : ids) {
        auto rec = m_store.GetAttach(id);
        if (rec && *rec) {
            const QString path = QDir(*folder).filePath((*rec)->name);
            if (QFileInfo::exists(path))
                paths << path;
        }
    }
    return paths;
}

// The clipboard gets the transfer (file path, note, cut flag, ids) plus a callback that extracts
// files only when another program asks. Qt's clipboard takes ownership of data. A plain copy
// forgets earlier cut rows.
void AttachForm::copyItems(bool fromTree, bool cut) {
    const QList<AttachId> ids = commandItems(fromTree);
    if (ids.isEmpty() || m_note == 0)
        return;
    AttachTransfer transfer{m_kb.path(), m_note, cut, ids};
    auto* data = new AttachMimeData(transfer, [this, ids] { return extractForTransfer(ids, false); });
    m_cutIds = cut ? ids : QList<AttachId>();
    QApplication::clipboard()->setMimeData(data);
    updateActions();
}

// The paste target is the tree node's folder or the shown folder, never a selected list folder.
// move is false here, but a cut transfer still moves.
void AttachForm::paste(bool fromTree) {
    if (!writableNow())
        return;
    const AttachId target = fromTree ? treeFolderOf(m_tree->currentItem()) : m_folder;
    if (acceptTransfer(QApplication::clipboard()->mimeData(), target, false) && !m_cutIds.isEmpty()) {
        // What was cut has moved: the clipboard no longer offers it.
        m_cutIds.clear();
        QApplication::clipboard()->clear();
    }
}

// Rows of this knowledge base are moved when they come from the shown note and move or cut is set;
// rows of another note, even cut ones, are copied. Any other data is attached when it offers disk
// paths. Returns true only when the whole transfer succeeded.
bool AttachForm::acceptTransfer(const QMimeData* data, AttachId target, bool move) {
    if (!data || m_note == 0 || m_readOnly || m_kb.isReadOnly())
        return false;
    if (auto transfer = decodeTransfer(data); transfer && transfer->knowledgeBase == m_kb.path()) {
        const bool moving = move || transfer->cut;
        ImportResult result;
        if (moving && transfer->note == m_note) {
            result = m_edits.move(m_note, transfer->ids, target);
            if (!result.status && result.status.error().code == InvalidArgument) {
                // A folder dropped into itself: a warning, and nothing moves.
                if (m_prompts.showError)
                    m_prompts.showError(result.status.error());
                else
                    QMessageBox::warning(window(), window()->windowTitle(), result.status.error().message);
                return false;
            }
            // Moved rows leave the list here; afterImport adds them back when the target is the
            // shown folder.
            m_model->removeIds(result.ids);
            for (AttachId id : result.ids)
                refreshTreeFolder(id);
        } else {
            auto progress = progressFor(i18n::text("editor.paste"));
            m_store.setProgress(progress.get());
            result = m_edits.copy(transfer->ids, m_note, target);
            m_store.setProgress(nullptr);
            progress.reset();
        }
        afterImport(result, target);
        return result.status.ok();
    }
    const QStringList paths = offeredPaths(data);
    if (paths.isEmpty())
        return false;
    auto progress = progressFor(i18n::text("editor.paste"));
    m_store.setProgress(progress.get());
    const ImportResult result = m_edits.importPaths(m_note, target, paths);
    m_store.setProgress(nullptr);
    progress.reset();
    afterImport(result, target);
    return result.status.ok();
}

// The tree root cannot be renamed. In the list, exactly one item gets the in-place editor on its
// name column, and the edit is committed from there.
void AttachForm::renameSelected(bool fromTree) {
    if (!writableNow())
        return;
    if (fromTree) {
        QTreeWidgetItem* node = m_tree->currentItem();
        if (node && node->parent())
            m_tree->editItem(node, 0);
        return;
    }
    const QList<AttachId> ids = selectedIds();
    if (ids.size() != 1)
        return;
    currentView()->edit(m_model->index(m_model->rowOf(ids.first()), AttachListModel::NameColumn));
}

// Deleting needs a writable panel, a non-empty selection and a yes from the confirmation.
void AttachForm::deleteItems(bool fromTree) {
    if (!writableNow())
        return;
    const QList<AttachId> ids = commandItems(fromTree);
    if (ids.isEmpty())
        return;
    const bool yes = m_prompts.confirmDelete
                         ? m_prompts.confirmDelete()
                         : QMessageBox::question(window(), i18n::asTitle(i18n::text("tree.delete")),
                                                 own(i18n::OwnText::DeletePermanentlyQuestion),
                                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    if (!yes)
        return;
    auto progress = progressFor(i18n::text("tree.delete"));
    m_store.setProgress(progress.get());
    const Status deleted = m_edits.remove(m_note, ids);
    m_store.setProgress(nullptr);
    progress.reset();
    // Whatever is gone leaves the list and the tree, also after a cancel midway.
    QList<AttachId> gone;
    // An item counts as gone only when the lookup succeeds with no record; a failed lookup keeps
    // it in the list.
    for (AttachId id : ids) {
        auto rec = m_store.GetAttach(id);
        if (rec && !*rec)
            gone << id;
    }
    const bool currentGone = gone.contains(m_folder);
    removeTreeFolders(gone);
    m_model->removeIds(gone);
    // After the tree loses the deleted folder, the list shows whichever node is now current.
    if (currentGone)
        OpenAttachFolder(treeFolderOf(m_tree->currentItem()));
    if (!gone.isEmpty())
        emit attachmentsChanged();
    report(deleted);
    updateActions();
}

// Needs exactly one item. A failed lookup is reported, and a missing record returns quietly. A
// read-only panel shows the dialog read-only and stores nothing even when it is accepted.
void AttachForm::showProperties(bool fromTree) {
    const QList<AttachId> ids = commandItems(fromTree);
    if (ids.size() != 1)
        return;
    auto rec = m_store.GetAttach(ids.first());
    if (!rec || !*rec) {
        if (!rec)
            report(rec.error());
        return;
    }
    const AttachId id = ids.first();
    AttachPropertiesDialog dialog(id, **rec, m_icons->typeName((*rec)->name, (*rec)->isFolder()),
                                  m_icons->icon(m_icons->iconIndex((*rec)->name, (*rec)->isFolder())), m_readOnly,
                                  window());
    if (dialog.exec() != QDialog::Accepted || m_readOnly)
        return;
    // The row and the tree node are refreshed, and the change is signalled, whatever the status;
    // the error is reported last.
    const Status status = m_edits.setProperties(m_note, id, dialog.name(), dialog.comment(), dialog.attributes());
    m_model->refreshItem(id);
    refreshTreeFolder(id);
    emit attachmentsChanged();
    report(status);
}

}  // namespace kv
