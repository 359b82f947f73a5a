#pragma once
// One viewer of the library: a top-level window that shows a knowledge base read-only. The
// tree of the first level on the left (with the Search tab), on the right the note as a page
// view or, for a folder, the list of its children; a menu bar, a status bar, and captions of
// its own in the language the host chose.

#include "viewerlib/ViewerLanguage.h"

#include <QMainWindow>

#include <memory>
#include <optional>

class QActionGroup;
class QListWidget;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTreeView;

namespace kv {
class KnowledgeBase;
class NodeStore;
struct Error;
}  // namespace kv

namespace kv::viewerlib {

class ViewerNotePanel;
class ViewerSearchPanel;
class ViewerTreeModel;
struct ViewerSearchHitChoice;

class ViewerWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ViewerWindow(quint32 handle);
    ~ViewerWindow() override;

    quint32 handle() const { return m_handle; }

    // Closes the file shown now and opens `path` read-only, rooted at `firstLevelId` titled
    // `firstLevelName` (empty: the file's name); false when it could not be opened (the reason
    // was shown, a cancelled password silently).
    bool loadFile(const QString& path, qint64 firstLevelId, const QString& firstLevelName);
    void closeFile();
    // Keeps the file and shows the tree of another first level.
    void setFirstLevel(qint64 firstLevelId, const QString& firstLevelName);
    // Expands the tree down to `id` and focuses it, which shows its note; nothing is selected
    // when it lies outside the first level or does not exist.
    void showDocument(qint64 id);
    void setLanguage(int languageId);
    void setNavigationVisible(bool visible);
    void setMainMenuVisible(bool visible);
    void setStatusBarVisible(bool visible);

    bool hasFile() const;
    int languageId() const { return m_languageId; }
    qint64 firstLevelId() const { return m_firstLevelId; }
    qint64 shownNoteId() const;
    // Whether a dialog of this viewer is open: then it cannot be closed or destroyed at once.
    bool isInDialog() const { return m_dialogDepth > 0; }

    QTreeView* treeView() const { return m_tree; }
    ViewerNotePanel* notePanel() const { return m_note; }
    ViewerSearchPanel* searchPanel() const { return m_search; }
    QListWidget* nodeList() const { return m_nodeList; }
    const ViewerCaptions& captions() const { return m_captions; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void retranslate();
    void rebuildTree();
    void nodeFocused(const QModelIndex& index);
    void showNoteOf(qint64 id);
    void showFolderList(qint64 parentId);
    void followLink(const QString& target);
    void saveAttachment(qint64 attachId);
    void searchHitChosen(const ViewerSearchHitChoice& choice);
    void openFileCommand();
    void exportCommand();
    void printCommand();
    void infoCommand();
    void updateCommands();
    void showError(const QString& caption, const QString& message);
    std::optional<QString> askPassword();
    QString noteTitle(qint64 id) const;
    // Runs a dialog of this viewer; a close of the window waits until it is done.
    template <typename F>
    auto inDialog(F&& run) {
        ++m_dialogDepth;
        struct Leave {
            int& depth;
            ~Leave() { --depth; }
        } leave{m_dialogDepth};
        return run();
    }

    quint32 m_handle;
    std::unique_ptr<KnowledgeBase> m_kb;
    std::unique_ptr<NodeStore> m_store;
    qint64 m_firstLevelId = 0;
    QString m_firstLevelName;
    QString m_pendingAnchor;
    int m_languageId = 9;
    ViewerCaptions m_captions;
    int m_dialogDepth = 0;

    QTabWidget* m_files;
    QTreeView* m_tree;
    ViewerTreeModel* m_model;
    ViewerSearchPanel* m_search;
    QSplitter* m_split;
    QStackedWidget* m_right;
    QListWidget* m_nodeList;
    ViewerNotePanel* m_note;

    QMenu* m_fileMenu = nullptr;
    QMenu* m_editMenu = nullptr;
    QMenu* m_zoomMenu = nullptr;
    QMenu* m_languageMenu = nullptr;
    QMenu* m_helpMenu = nullptr;
    QAction* m_open = nullptr;
    QAction* m_export = nullptr;
    QAction* m_print = nullptr;
    QAction* m_close = nullptr;
    QAction* m_copy = nullptr;
    QAction* m_selectAll = nullptr;
    QAction* m_searchAction = nullptr;
    QAction* m_info = nullptr;
    QActionGroup* m_zoomGroup = nullptr;
    QActionGroup* m_languageGroup = nullptr;
};

}  // namespace kv::viewerlib
