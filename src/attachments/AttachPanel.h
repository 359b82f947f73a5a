#pragma once
// The attachment panel (AttachForm): the lower part of the main window. On the left the folder
// tree of the current note (its root stands for the note), on the right the items of the
// current folder in one of five view styles. Every command works on the store through
// AttachPanelEdits; files come in by the Import commands, the clipboard and drops, and go out by
// Export, the clipboard and drags.
//
// How the main window uses it:
//   auto* panel = new AttachForm(kb);
//   panel->setViewerHooks(hasViewer, openInViewer);   // the file viewer window
//   tree focus -> panel->ShowNoteAttachments(id, title) or ShowNoteAttachments(0)
//   read-only switch -> panel->SetPanelReadOnly(flag); closing the file -> StopDropping()
// Settings (section "AttachForm") are read here and written by the destructor.

#include "attachments/AttachPanelEdits.h"
#include "attachments/AttachSort.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractItemView;
class QAction;
class QActionGroup;
class QMenu;
class QMimeData;
class QSplitter;
class QStackedWidget;
class QToolButton;
class QTreeWidgetItem;

namespace kv {

class AttachDetailsView;
class AttachFolderTree;
class AttachIconCache;
class AttachIconView;
class AttachListModel;
class AttachTempFiles;
class KnowledgeBase;
class AskRenamePrompt;
class Progress;

// The questions the commands ask; the defaults show dialogs, tests script them.
struct AttachPanelPrompts {
    std::function<bool()> confirmDelete;
    std::function<QStringList()> chooseFiles;  // Import (files)
    std::function<QString()> chooseFolder;     // Import folder
    std::function<QString(const QString& name)> chooseExportFile;
    std::function<QString()> chooseExportFolder;
    std::function<void(const Error& error)> showError;
};

// TAttachForm in the design.
class AttachForm : public QWidget {
    Q_OBJECT
public:
    explicit AttachForm(KnowledgeBase& kb, QWidget* parent = nullptr);
    ~AttachForm() override;

    void setPrompts(const AttachPanelPrompts& prompts);
    // The file viewer: whether a name has a built-in viewer, and how to open an attachment in it.
    void setViewerHooks(std::function<bool(const QString& name)> hasViewer,
                        std::function<void(AttachId id, const QString& name)> openInViewer);

    // --- What the main window and the editor call ---
    void ShowNoteAttachments(AttachId note, const QString& title = {});
    // Lists the shown note again, in the folder it shows (after an undo or a drop elsewhere).
    void reloadNote();
    AttachId currentNote() const { return m_note; }
    AttachId currentFolder() const { return m_folder; }
    // Attaches a disk file or folder to the current folder; 0 when nothing was attached.
    AttachId AttachPathToCurrentFolder(const QString& path);
    // A folder is shown; a file opens in its viewer, or in another program.
    void OpenAttachment(AttachId id, const QString& name, bool isFolder);
    void SetPanelReadOnly(bool readOnly);
    void StopDropping();
    // Search marks the names holding one of `words` (empty: none).
    void HighlightNames(const QStringList& words);
    void OpenAttachFolder(AttachId folder);

    // --- State ---
    AttachViewStyle viewStyle() const { return m_viewStyle; }
    void setViewStyle(AttachViewStyle style);
    void setSort(AttachSortKey key, AttachSortType type);
    AttachListModel* model() const { return m_model; }
    AttachFolderTree* folderTree() const { return m_tree; }
    QAbstractItemView* currentView() const;
    AttachTempFiles& tempFiles() { return *m_temp; }
    AttachPanelEdits& edits() { return m_edits; }
    QList<AttachId> selectedIds() const;
    void selectIds(const QList<AttachId>& ids);

    // The commands of the list (menu order, null = separator) for the main window's menu.
    QList<QAction*> listActions() const;
    QAction* action(const char* name) const;
    void updateActions();

    // --- Commands (also for hosts without menus) ---
    void openSelected(bool internal);
    void newFolder(bool fromTree);
    void importFiles(bool fromTree, bool folder);
    void exportItems(bool fromTree);
    void copyItems(bool fromTree, bool cut);
    void paste(bool fromTree);
    void renameSelected(bool fromTree);
    void deleteItems(bool fromTree);
    void showProperties(bool fromTree);
    void folderUp();
    // Drops and pastes: files by name, rows of this panel (moved or copied), else nothing.
    bool acceptTransfer(const QMimeData* data, AttachId target, bool move);
    // Rows of this file dropped on a note of the note tree go to that note's top level: moved, or
    // copied when `copy`. The panel shows the outcome when it shows either note.
    bool dropOnNote(const QMimeData* data, AttachId note, bool copy);

signals:
    // The file changed (items added, moved, deleted): the size panel may refresh.
    void attachmentsChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createActions();
    void buildMenus();
    void retranslate();
    void readSettings();
    void writeSettings() const;
    void rebuildTree(const QString& title);
    QTreeWidgetItem* addFolderNode(QTreeWidgetItem* parent, AttachId id, const QString& name);
    void fillChildren(QTreeWidgetItem* item);
    QTreeWidgetItem* treeItem(AttachId folder) const;
    QTreeWidgetItem* revealFolder(AttachId folder);
    void removeTreeFolders(const QList<AttachId>& ids);
    void refreshTreeFolder(AttachId folder);
    AttachId treeFolderOf(const QTreeWidgetItem* item) const;
    AttachId commandTarget(bool fromTree) const;
    QList<AttachId> commandItems(bool fromTree) const;
    void activate(const QModelIndex& index);
    void afterImport(const ImportResult& result, AttachId target);
    void report(const Status& status);
    bool writableNow();
    std::unique_ptr<Progress> progressFor(const QString& caption);
    void startListDrag(Qt::DropActions actions);
    void startTreeDrag(Qt::DropActions actions);
    void runDrag(const QList<AttachId>& ids);
    QStringList extractForTransfer(const QList<AttachId>& ids, bool forDrag);
    AttachId dropTarget(QObject* viewport, const QPoint& position, const QMimeData* data, bool* allowed);
    void setDropHighlight(QObject* viewport, const QPoint& position, bool on);

    KnowledgeBase& m_kb;
    AttachStore m_store;
    AttachPanelEdits m_edits{m_store};
    std::unique_ptr<AttachIconCache> m_icons;
    std::unique_ptr<AttachTempFiles> m_temp;
    std::unique_ptr<AskRenamePrompt> m_renamePrompt;
    AttachListModel* m_model = nullptr;
    AttachFolderTree* m_tree = nullptr;
    AttachIconView* m_iconView = nullptr;
    AttachDetailsView* m_detailsView = nullptr;
    QStackedWidget* m_stack = nullptr;
    QSplitter* m_splitter = nullptr;
    QToolButton* m_filesButton = nullptr;
    QToolButton* m_viewButton = nullptr;
    QToolButton* m_sortButton = nullptr;
    QToolButton* m_foldersButton = nullptr;
    QMenu* m_listMenu = nullptr;
    QMenu* m_treeMenu = nullptr;
    QMenu* m_openWithMenu = nullptr;
    QMenu* m_viewMenu = nullptr;
    QMenu* m_sortMenu = nullptr;
    QActionGroup* m_viewGroup = nullptr;
    QActionGroup* m_sortTypeGroup = nullptr;
    QActionGroup* m_sortKeyGroup = nullptr;
    QHash<QString, QAction*> m_actions;
    AttachPanelPrompts m_prompts;
    std::function<bool(const QString&)> m_hasViewer;
    std::function<void(AttachId, const QString&)> m_openInViewer;

    AttachId m_note = 0;
    AttachId m_folder = 0;
    AttachViewStyle m_viewStyle = AttachViewStyle::LargeIcons;
    bool m_readOnly = false;
    bool m_dropsAllowed = true;
    bool m_loading = false;
    QTreeWidgetItem* m_highlightedNode = nullptr;
    // Rows put on the clipboard with Cut: they move when pasted.
    QList<AttachId> m_cutIds;
};

}  // namespace kv
