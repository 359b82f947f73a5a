// The attachment panel: its parts, commands, menus, settings, the folder tree and the list.
// The commands themselves are in AttachPanelCommands.cpp, drags and drops in AttachPanelDrops.cpp.

#include "attachments/AttachPanel.h"

#include "attachments/AskOpenForm.h"
#include "attachments/AskRenameForm.h"
#include "attachments/AttachIconCache.h"
#include "attachments/AttachListModel.h"
#include "attachments/AttachTempFiles.h"
#include "attachments/AttachTransfer.h"
#include "attachments/AttachViews.h"
#include "attachments/OpenWithList.h"
#include "attachments/SelectProgramDialog.h"
#include "common/SettingsStore.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "store/KnowledgeBase.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv {
namespace {

// The settings section holding the tree width, the save confirmation, the view style and the sort.
const QString section = QStringLiteral("AttachForm");
// The tree's width in pixels when no width has been saved.
constexpr int designedTreeWidth = 180;
// Data roles of the tree nodes. IdRole holds the folder's id, with 0 on the note's root node.
// FilledRole marks a node whose subfolders have already been read.
constexpr int IdRole = Qt::UserRole + 1;
constexpr int FilledRole = Qt::UserRole + 2;

using i18n::own;

// One command: its object name, which is also its key in m_actions, and functions giving its
// caption and hint. Because they are functions, each retranslate reads the texts of the language
// now chosen.
struct Caption {
    const char* name;
    std::function<QString()> caption;
    std::function<QString()> hint;
};

// The lookup runs when the caption is asked for, not when the list is built.
std::function<QString()> ownText(i18n::OwnText text) {
    return [text] { return own(text); };
}
std::function<QString()> keyText(const char* key) {
    return [key] { return i18n::text(key); };
}

// Every command of the panel with its caption and hint; the object name is the key.
const QList<Caption>& captions() {
    // Built once. createActions makes one QAction per entry and retranslate walks the list again,
    // so a new command needs an entry here and a connection in createActions.
    static const QList<Caption> list = {
        {"ActionAttachOpenInternal", ownText(i18n::OwnText::OpenInternal), ownText(i18n::OwnText::OpenInternalHint)},
        {"ActionAttachOpenExternal", ownText(i18n::OwnText::OpenExternal), ownText(i18n::OwnText::OpenExternalHint)},
        {"ActionAttachSelectProgram", ownText(i18n::OwnText::SelectProgram), ownText(i18n::OwnText::SelectProgram)},
        {"ActionAttachConfirmSave", ownText(i18n::OwnText::ConfirmSaveToDisk), ownText(i18n::OwnText::ConfirmSaveHint)},
        {"ActionAttachNewFolder", ownText(i18n::OwnText::NewFolder), ownText(i18n::OwnText::NewFolderHint)},
        {"ActionAttachImport", ownText(i18n::OwnText::Import), ownText(i18n::OwnText::ImportHint)},
        {"ActionAttachImportFolder", keyText("attachpanel.importFolder"), keyText("attachpanel.importFolderHint")},
        {"ActionAttachExport", [] { return i18n::cmd(69); }, ownText(i18n::OwnText::ExportHint)},
        {"ActionAttachCut", keyText("editor.cut"), keyText("attachpanel.cutHint")},
        {"ActionAttachCopy", keyText("editor.copy"), ownText(i18n::OwnText::CopyHint)},
        {"ActionAttachPaste", keyText("editor.paste"), ownText(i18n::OwnText::PasteHint)},
        {"ActionAttachRename", ownText(i18n::OwnText::Rename), ownText(i18n::OwnText::RenameHint)},
        {"ActionAttachDelete", keyText("tree.delete"), ownText(i18n::OwnText::DeleteHint)},
        {"ActionAttachProperties", keyText("attachpanel.properties"), ownText(i18n::OwnText::PropertiesHint)},
        {"ActionAttachSelectAll", keyText("editor.selectAll"), keyText("attachpanel.selectAllHint")},
        {"ActionAttachFolderUp", keyText("attachpanel.folderUp"), keyText("attachpanel.folderUpHint")},
        {"ActionTreeNewFolder", ownText(i18n::OwnText::NewFolder), ownText(i18n::OwnText::NewFolderHint)},
        {"ActionTreeImport", ownText(i18n::OwnText::Import), ownText(i18n::OwnText::ImportHint)},
        {"ActionTreeExport", [] { return i18n::cmd(69); }, ownText(i18n::OwnText::ExportHint)},
        {"ActionTreeCopy", keyText("editor.copy"), ownText(i18n::OwnText::CopyHint)},
        {"ActionTreePaste", keyText("editor.paste"), ownText(i18n::OwnText::PasteHint)},
        {"ActionTreeRename", ownText(i18n::OwnText::Rename), ownText(i18n::OwnText::RenameHint)},
        {"ActionTreeDelete", keyText("tree.delete"), ownText(i18n::OwnText::DeleteHint)},
        {"ActionTreeProperties", keyText("attachpanel.properties"), ownText(i18n::OwnText::PropertiesHint)},
        {"ActionViewSmall", ownText(i18n::OwnText::SmallIcons), ownText(i18n::OwnText::SmallIcons)},
        {"ActionViewLarge", ownText(i18n::OwnText::LargeIcons), ownText(i18n::OwnText::LargeIcons)},
        {"ActionViewDetails", ownText(i18n::OwnText::Details), ownText(i18n::OwnText::Details)},
        {"ActionViewList", ownText(i18n::OwnText::List), ownText(i18n::OwnText::List)},
        {"ActionViewThumbnails", keyText("panels.thumbnails"), keyText("panels.thumbnails")},
        {"ActionNotSort", ownText(i18n::OwnText::NotSort), ownText(i18n::OwnText::NotSort)},
        {"ActionDescending", ownText(i18n::OwnText::Descending), ownText(i18n::OwnText::Descending)},
        {"ActionAscending", ownText(i18n::OwnText::Ascending), ownText(i18n::OwnText::Ascending)},
        {"ActionSortName", ownText(i18n::OwnText::Name), ownText(i18n::OwnText::Name)},
        {"ActionSortSize", keyText("attachpanel.size"), keyText("attachpanel.size")},
        {"ActionSortModified", ownText(i18n::OwnText::Modified), ownText(i18n::OwnText::Modified)},
        {"ActionSortType", ownText(i18n::OwnText::Type), ownText(i18n::OwnText::Type)},
    };
    return list;
}

}  // namespace

AttachForm::AttachForm(KnowledgeBase& kb, QWidget* parent)
    : QWidget(parent), m_kb(kb), m_store(kb), m_icons(std::make_unique<AttachIconCache>()) {
    setObjectName(QStringLiteral("AttachForm"));
    // The store keeps a raw pointer to the rename prompt, which this form owns.
    m_temp = std::make_unique<AttachTempFiles>(m_store);
    m_renamePrompt = std::make_unique<AskRenamePrompt>(this);
    m_store.setRenamePrompt(m_renamePrompt.get());
    // Asked before a file is written to disk. The dialog's check box is copied into the
    // ConfirmSave action, and that action's toggled handler stores it in the settings.
    m_temp->setConfirm([this] {
        bool confirm = true;
        const bool go = AskOpenForm::ConfirmSaveToDisk(this, &confirm);
        if (QAction* a = action("ActionAttachConfirmSave"))
            a->setChecked(confirm);
        return go;
    });

    m_model = new AttachListModel(m_store, *m_icons, this);
    // Renames typed into a list row. An error is reported and the old name stays. An empty answer
    // also keeps the old name. A stored name updates the tree node of that id, when it is a shown
    // folder, and signals the change.
    m_model->setRenamer([this](AttachId id, const QString& name) -> std::optional<QString> {
        auto stored = m_edits.rename(m_note, id, name);
        if (!stored) {
            report(stored.error());
            return std::nullopt;
        }
        if (*stored) {
            refreshTreeFolder(id);
            emit attachmentsChanged();
        }
        return *stored;
    });

    // The folder tree with its tool bar.
    m_tree = new AttachFolderTree(this);
    m_tree->setObjectName(QStringLiteral("TreeView"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    m_tree->setDragEnabled(true);
    m_tree->setAcceptDrops(true);
    m_tree->setDragDropMode(QAbstractItemView::DragDrop);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->setDragStarter([this](Qt::DropActions actions) { startTreeDrag(actions); });
    // Events of the tree's viewport go through this form's eventFilter.
    m_tree->viewport()->installEventFilter(this);

    // The list: one view for the icon styles and the list style, one for details.
    m_iconView = new AttachIconView(this);
    m_iconView->setObjectName(QStringLiteral("ListView"));
    m_iconView->setModel(m_model);
    m_iconView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_iconView->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_iconView->setUniformItemSizes(true);
    m_iconView->setResizeMode(QListView::Adjust);
    m_iconView->setMovement(QListView::Static);
    m_iconView->setWordWrap(true);
    m_iconView->setContextMenuPolicy(Qt::CustomContextMenu);
    m_iconView->setDragStarter([this](Qt::DropActions actions) { startListDrag(actions); });

    m_detailsView = new AttachDetailsView(this);
    m_detailsView->setObjectName(QStringLiteral("DetailsView"));
    m_detailsView->setModel(m_model);
    // Both views share the icon view's selection model, so switching styles keeps the selection.
    // selectedIds, selectIds and updateActions therefore only use the icon view's model.
    m_detailsView->setSelectionModel(m_iconView->selectionModel());
    m_detailsView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_detailsView->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_detailsView->setRootIsDecorated(false);
    m_detailsView->setUniformRowHeights(true);
    m_detailsView->setAllColumnsShowFocus(true);
    m_detailsView->setIconSize(QSize(16, 16));
    m_detailsView->setContextMenuPolicy(Qt::CustomContextMenu);
    m_detailsView->setDragStarter([this](Qt::DropActions actions) { startListDrag(actions); });
    m_detailsView->header()->setSectionsClickable(true);
    m_detailsView->header()->setSortIndicatorShown(true);
    m_detailsView->header()->resizeSection(AttachListModel::NameColumn, 220);
    m_detailsView->header()->resizeSection(AttachListModel::ModifiedColumn, 190);

    // Both list views drag and drop the same way; a double click opens the item, and a right click
    // shows the list menu at the cursor.
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(m_iconView), static_cast<QAbstractItemView*>(m_detailsView)}) {
        view->setDragEnabled(true);
        view->setAcceptDrops(true);
        view->setDragDropMode(QAbstractItemView::DragDrop);
        view->viewport()->installEventFilter(this);
        view->installEventFilter(this);
        connect(view, &QAbstractItemView::doubleClicked, this, &AttachForm::activate);
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& at) { m_listMenu->popup(view->viewport()->mapToGlobal(at)); });
    }
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(m_iconView);
    m_stack->addWidget(m_detailsView);

    // createActions must run before buildMenus, which fills the menus from the actions and groups,
    // and both must run before the tool buttons take those menus.
    createActions();
    buildMenus();

    auto* treeBar = new QToolBar(this);
    treeBar->setIconSize(QSize(16, 16));
    treeBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_foldersButton = new QToolButton(treeBar);
    m_foldersButton->setObjectName(QStringLiteral("FoldersButton"));
    m_foldersButton->setPopupMode(QToolButton::InstantPopup);
    m_foldersButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_foldersButton->setIcon(style()->standardIcon(QStyle::SP_DirIcon));
    m_foldersButton->setMenu(m_treeMenu);
    treeBar->addWidget(m_foldersButton);
    auto* treeSide = new QWidget(this);
    auto* treeLayout = new QVBoxLayout(treeSide);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->setSpacing(0);
    treeLayout->addWidget(treeBar);
    treeLayout->addWidget(m_tree);

    auto* listBar = new QToolBar(this);
    listBar->setIconSize(QSize(16, 16));
    auto dropDown = [listBar](const char* name, QMenu* menu, const QIcon& icon) {
        auto* button = new QToolButton(listBar);
        button->setObjectName(QString::fromLatin1(name));
        button->setPopupMode(QToolButton::InstantPopup);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIcon(icon);
        button->setMenu(menu);
        listBar->addWidget(button);
        return button;
    };
    m_filesButton = dropDown("FilesButton", m_listMenu, style()->standardIcon(QStyle::SP_FileIcon));
    m_viewButton = dropDown("ViewButton", m_viewMenu, style()->standardIcon(QStyle::SP_FileDialogListView));
    m_sortButton = dropDown("SortButton", m_sortMenu, style()->standardIcon(QStyle::SP_ArrowDown));
    listBar->addSeparator();
    listBar->addAction(action("ActionAttachFolderUp"));
    auto* listSide = new QWidget(this);
    auto* listLayout = new QVBoxLayout(listSide);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    listLayout->addWidget(listBar);
    listLayout->addWidget(m_stack);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("AttachFormSplitter"));
    m_splitter->addWidget(treeSide);
    m_splitter->addWidget(listSide);
    // Only the list side stretches, so resizing the panel keeps the tree's width.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setChildrenCollapsible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);

    // Subfolders are read only when a node is first expanded.
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { fillChildren(item); });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (!item->parent())
            m_tree->expandItem(item);  // the note's node stays open
    });
    // Code that moves the current node itself sets m_loading and opens the folder on its own, so
    // only the user's choice opens a folder here.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (current && !m_loading)
            OpenAttachFolder(treeFolderOf(current));
        updateActions();
    });
    // A folder renamed in place in the tree. The root node is the note and is never renamed, and
    // changes made while loading are the code's own.
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (m_loading || !item->parent())
            return;
        const AttachId id = treeFolderOf(item);
        auto rec = m_store.GetAttach(id);
        const QString old = rec && *rec ? (*rec)->name : QString();
        // itemChanged also fires when nothing new was typed, and an unchanged text needs no store
        // call.
        if (item->text(0) == old)
            return;
        auto stored = m_edits.rename(m_note, id, item->text(0));
        if (!stored)
            report(stored.error());
        // setText raises itemChanged again, and the flag makes that call return at once.
        m_loading = true;
        item->setText(0, stored && *stored ? **stored : old);
        m_loading = false;
        if (stored && *stored) {
            m_model->refreshItem(id);
            emit attachmentsChanged();
        }
    });
    connect(m_tree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_treeMenu->popup(m_tree->viewport()->mapToGlobal(at)); });
    connect(m_iconView->selectionModel(), &QItemSelectionModel::selectionChanged, this, &AttachForm::updateActions);
    connect(m_iconView->selectionModel(), &QItemSelectionModel::currentChanged, this, &AttachForm::updateActions);
    // The section index follows the column order Name, Size, Modified, Type, which keys[] mirrors.
    // The current key and type are handed to applyHeaderClick with the clicked column's key, and
    // setSort then applies them.
    connect(m_detailsView->header(), &QHeaderView::sectionClicked, this, [this](int section) {
        static const AttachSortKey keys[] = {AttachSortKey::Name, AttachSortKey::Size, AttachSortKey::Modified,
                                             AttachSortKey::Type};
        AttachSortKey key = m_model->sortKey();
        AttachSortType type = m_model->sortType();
        applyHeaderClick(keys[section], key, type);
        setSort(key, type);
    });
    // Whether Paste is enabled depends on what the clipboard holds.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &AttachForm::updateActions);
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, &AttachForm::retranslate);

    // The texts are set first, then the saved view and sort, and finally the empty panel with all
    // note commands disabled.
    retranslate();
    readSettings();
    ShowNoteAttachments(0);
}

AttachForm::~AttachForm() {
    // Settings are written first, while the splitter and the model still exist.
    writeSettings();
    // Signals are cut before the parts are deleted, so no slot of this form runs while they are
    // being torn down.
    m_iconView->selectionModel()->disconnect(this);
    QApplication::clipboard()->disconnect(this);
    m_tree->disconnect(this);
    // The views and the model use the store and the icon cache, which die before the children
    // would: end them first.
    delete m_splitter;
    delete m_model;
}

void AttachForm::setPrompts(const AttachPanelPrompts& prompts) {
    // Only hooks that are set replace the current ones; an empty hook in prompts keeps what the
    // panel has.
    auto keep = [](auto& mine, const auto& given) {
        if (given)
            mine = given;
    };
    keep(m_prompts.confirmDelete, prompts.confirmDelete);
    keep(m_prompts.chooseFiles, prompts.chooseFiles);
    keep(m_prompts.chooseFolder, prompts.chooseFolder);
    keep(m_prompts.chooseExportFile, prompts.chooseExportFile);
    keep(m_prompts.chooseExportFolder, prompts.chooseExportFolder);
    keep(m_prompts.showError, prompts.showError);
}

void AttachForm::setViewerHooks(std::function<bool(const QString&)> hasViewer,
                                std::function<void(AttachId, const QString&)> openInViewer) {
    m_hasViewer = std::move(hasViewer);
    m_openInViewer = std::move(openInViewer);
    // Whether Open internal is enabled depends on these hooks.
    updateActions();
}

QAction* AttachForm::action(const char* name) const {
    // Null for a name that is not in captions().
    return m_actions.value(QString::fromLatin1(name));
}

void AttachForm::createActions() {
    for (const Caption& c : captions()) {
        auto* a = new QAction(this);
        a->setObjectName(QString::fromLatin1(c.name));
        m_actions.insert(a->objectName(), a);
    }
    // Connects the named action's triggered signal to a slot run in this form's context.
    auto on = [this](const char* name, auto slot) { connect(action(name), &QAction::triggered, this, slot); };
    on("ActionAttachOpenInternal", [this] { openSelected(true); });
    on("ActionAttachOpenExternal", [this] { openSelected(false); });
    on("ActionAttachSelectProgram", [this] {
        const QList<AttachId> ids = selectedIds();
        if (ids.size() != 1)
            return;
        const int row = m_model->rowOf(ids.first());
        // Exactly one item is selected, so rowOf finds its row.
        if (Status done = SelectProgramAndOpen(this, *m_temp, ids.first(), m_model->item(row).rec.name); !done)
            report(done);
    });
    action("ActionAttachConfirmSave")->setCheckable(true);
    // The setting is written at once, on every toggle, whether by the user or by code.
    connect(action("ActionAttachConfirmSave"), &QAction::toggled, this,
            [](bool on) { settings::WriteBool(section, QStringLiteral("ConfirmSaveToDisk"), on); });
    on("ActionAttachNewFolder", [this] { newFolder(false); });
    on("ActionAttachImport", [this] { importFiles(false, false); });
    on("ActionAttachImportFolder", [this] { importFiles(false, true); });
    on("ActionAttachExport", [this] { exportItems(false); });
    on("ActionAttachCut", [this] { copyItems(false, true); });
    on("ActionAttachCopy", [this] { copyItems(false, false); });
    on("ActionAttachPaste", [this] { paste(false); });
    on("ActionAttachRename", [this] { renameSelected(false); });
    on("ActionAttachDelete", [this] { deleteItems(false); });
    on("ActionAttachProperties", [this] { showProperties(false); });
    on("ActionAttachSelectAll", [this] { currentView()->selectAll(); });
    on("ActionAttachFolderUp", [this] { folderUp(); });
    on("ActionTreeNewFolder", [this] { newFolder(true); });
    on("ActionTreeImport", [this] { importFiles(true, false); });
    on("ActionTreeExport", [this] { exportItems(true); });
    on("ActionTreeCopy", [this] { copyItems(true, false); });
    on("ActionTreePaste", [this] { paste(true); });
    on("ActionTreeRename", [this] { renameSelected(true); });
    on("ActionTreeDelete", [this] { deleteItems(true); });
    on("ActionTreeProperties", [this] { showProperties(true); });
    action("ActionAttachFolderUp")->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    action("ActionAttachNewFolder")->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    action("ActionAttachDelete")->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));

    // The shortcuts act on what has the focus: the list's commands in the list, the folder
    // commands in the folder tree (Delete there deletes the folder, not the list's selection).
    auto shortcut = [this](const char* name, const QKeySequence& keys, QList<QWidget*> widgets) {
        QAction* a = action(name);
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WidgetShortcut);
        for (QWidget* widget : widgets)
            widget->addAction(a);
    };
    const QList<QWidget*> lists{m_iconView, m_detailsView};
    shortcut("ActionAttachRename", QKeySequence(Qt::Key_F2), lists);
    shortcut("ActionAttachDelete", QKeySequence::Delete, lists);
    shortcut("ActionAttachCopy", QKeySequence::Copy, lists);
    shortcut("ActionAttachCut", QKeySequence::Cut, lists);
    shortcut("ActionAttachPaste", QKeySequence::Paste, lists);
    shortcut("ActionAttachSelectAll", QKeySequence::SelectAll, lists);
    shortcut("ActionAttachProperties", QKeySequence(Qt::ALT | Qt::Key_Return), lists);
    shortcut("ActionAttachFolderUp", QKeySequence(Qt::Key_Backspace), lists);
    shortcut("ActionTreeRename", QKeySequence(Qt::Key_F2), {m_tree});
    shortcut("ActionTreeDelete", QKeySequence::Delete, {m_tree});
    shortcut("ActionTreeCopy", QKeySequence::Copy, {m_tree});
    shortcut("ActionTreePaste", QKeySequence::Paste, {m_tree});
    shortcut("ActionTreeProperties", QKeySequence(Qt::ALT | Qt::Key_Return), {m_tree});

    // Each group makes its checkable actions exclusive, so one view style, one sort type and one
    // sort key are checked at a time.
    m_viewGroup = new QActionGroup(this);
    const std::pair<const char*, AttachViewStyle> views[] = {{"ActionViewSmall", AttachViewStyle::SmallIcons},
                                                             {"ActionViewLarge", AttachViewStyle::LargeIcons},
                                                             {"ActionViewDetails", AttachViewStyle::Details},
                                                             {"ActionViewList", AttachViewStyle::List},
                                                             {"ActionViewThumbnails", AttachViewStyle::Thumbnails}};
    for (const auto& [name, style] : views) {
        QAction* a = action(name);
        a->setCheckable(true);
        m_viewGroup->addAction(a);
        // style = style copies the binding into the lambda, because C++17 cannot capture a
        // structured binding by name.
        connect(a, &QAction::triggered, this, [this, style = style] { setViewStyle(style); });
    }
    m_sortTypeGroup = new QActionGroup(this);
    const std::pair<const char*, AttachSortType> types[] = {{"ActionNotSort", AttachSortType::NotSorted},
                                                            {"ActionDescending", AttachSortType::Descending},
                                                            {"ActionAscending", AttachSortType::Ascending}};
    for (const auto& [name, type] : types) {
        QAction* a = action(name);
        a->setCheckable(true);
        m_sortTypeGroup->addAction(a);
        // A new sort type keeps the current key.
        connect(a, &QAction::triggered, this, [this, type = type] { setSort(m_model->sortKey(), type); });
    }
    m_sortKeyGroup = new QActionGroup(this);
    const std::pair<const char*, AttachSortKey> keys[] = {{"ActionSortName", AttachSortKey::Name},
                                                          {"ActionSortSize", AttachSortKey::Size},
                                                          {"ActionSortModified", AttachSortKey::Modified},
                                                          {"ActionSortType", AttachSortKey::Type}};
    for (const auto& [name, key] : keys) {
        QAction* a = action(name);
        a->setCheckable(true);
        m_sortKeyGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, key = key] {
            // Choosing a key of an unsorted list sorts it.
            const AttachSortType type =
                m_model->sortType() == AttachSortType::NotSorted ? AttachSortType::Ascending : m_model->sortType();
            setSort(key, type);
        });
    }
}

void AttachForm::buildMenus() {
    m_openWithMenu = new QMenu(this);
    m_openWithMenu->setObjectName(QStringLiteral("OpenWithMenu"));
    m_openWithMenu->menuAction()->setObjectName(QStringLiteral("ActionOpenWith"));
    // Rebuilt each time it opens. Select program always stays at the top. The programs listed are
    // for the single selected file's name, and each entry captures the id, name and command by
    // value.
    connect(m_openWithMenu, &QMenu::aboutToShow, this, [this] {
        m_openWithMenu->clear();
        m_openWithMenu->addAction(action("ActionAttachSelectProgram"));
        const QList<AttachId> ids = selectedIds();
        if (ids.size() != 1)
            return;
        const QString name = m_model->item(m_model->rowOf(ids.first())).rec.name;
        const QList<OpenWithEntry> programs = BuildOpenWithList(name);
        if (!programs.isEmpty())
            m_openWithMenu->addSeparator();
        for (const OpenWithEntry& entry : programs) {
            QAction* a = m_openWithMenu->addAction(entry.displayName);
            const QString command = entry.commandLine;
            const AttachId id = ids.first();
            connect(a, &QAction::triggered, this, [this, id, name, command] {
                auto opened = m_temp->OpenAttachExternally(id, name, command);
                if (!opened)
                    report(opened.error());
            });
        }
    });
    m_listMenu = new QMenu(this);
    m_listMenu->setObjectName(QStringLiteral("ListMenu"));
    // Null entries of listActions become separators.
    for (QAction* a : listActions()) {
        if (a)
            m_listMenu->addAction(a);
        else
            m_listMenu->addSeparator();
    }
    m_treeMenu = new QMenu(this);
    m_treeMenu->setObjectName(QStringLiteral("TreeMenu"));
    for (const char* name :
         {"ActionTreeNewFolder", "", "ActionTreeImport", "ActionTreeExport", "", "ActionTreeCopy", "ActionTreePaste",
          "", "ActionTreeRename", "ActionTreeDelete", "", "ActionTreeProperties"}) {
        if (*name)
            m_treeMenu->addAction(action(name));
        else
            m_treeMenu->addSeparator();
    }
    m_viewMenu = new QMenu(this);
    m_viewMenu->addActions(m_viewGroup->actions());
    m_sortMenu = new QMenu(this);
    m_sortMenu->addActions(m_sortTypeGroup->actions());
    m_sortMenu->addSeparator();
    m_sortMenu->addActions(m_sortKeyGroup->actions());
}

// The list menu's commands in order, with nullptr for each separator.
QList<QAction*> AttachForm::listActions() const {
    // The open-with submenu stands in the list as its menu action.
    QList<QAction*> list;
    for (const char* name : {"ActionAttachOpenInternal",
                             "ActionAttachOpenExternal",
                             "ActionOpenWith",
                             "ActionAttachConfirmSave",
                             "",
                             "ActionAttachNewFolder",
                             "",
                             "ActionAttachImport",
                             "ActionAttachImportFolder",
                             "ActionAttachExport",
                             "",
                             "ActionAttachCut",
                             "ActionAttachCopy",
                             "ActionAttachPaste",
                             "",
                             "ActionAttachRename",
                             "ActionAttachDelete",
                             "",
                             "ActionAttachSelectAll",
                             "ActionAttachProperties"}) {
        if (!*name)
            list << nullptr;
        else if (QLatin1String(name) == QLatin1String("ActionOpenWith"))
            list << (m_openWithMenu ? m_openWithMenu->menuAction() : nullptr);
        else
            list << action(name);
    }
    return list;
}

void AttachForm::retranslate() {
    for (const Caption& c : captions()) {
        QAction* a = action(c.name);
        a->setText(c.caption());
        // The tool tip is the caption in title form, and the status bar shows the hint.
        a->setToolTip(i18n::asTitle(c.caption()));
        a->setStatusTip(c.hint());
    }
    m_openWithMenu->setTitle(own(i18n::OwnText::OpenExternalWith));
    m_filesButton->setText(own(i18n::OwnText::Files));
    m_viewButton->setText(i18n::asTitle(i18n::cmd(23)));
    m_sortButton->setText(own(i18n::OwnText::SortList));
    m_foldersButton->setText(own(i18n::OwnText::Folders));
    m_viewMenu->setTitle(i18n::asTitle(i18n::cmd(23)));
    m_sortMenu->setTitle(own(i18n::OwnText::SortList));
    // The header texts come from the model's headerData, and this signal makes the views read them
    // again in the new language.
    m_model->headerDataChanged(Qt::Horizontal, 0, AttachListModel::ColumnCount - 1);
}

void AttachForm::readSettings() {
    int width = settings::ReadInteger(section, QStringLiteral("TreeViewWidth"), designedTreeWidth);
    // A saved width of zero or less would leave no room for the tree, so it starts at 10 pixels.
    if (width <= 0)
        width = 10;
    m_splitter->setSizes({width, 600});
    action("ActionAttachConfirmSave")
        ->setChecked(settings::ReadBool(section, QStringLiteral("ConfirmSaveToDisk"), true));
    // Each setting is read as an integer, with defaults 2, 1 and 1, and turned into its enum by
    // the conversion functions.
    setViewStyle(viewStyleFromSetting(settings::ReadInteger(section, QStringLiteral("Icons"), 2)));
    setSort(sortKeyFromSetting(settings::ReadInteger(section, QStringLiteral("SortBy"), 1)),
            sortTypeFromSetting(settings::ReadInteger(section, QStringLiteral("SortType"), 1)));
}

void AttachForm::writeSettings() const {
    settings::WriteInteger(section, QStringLiteral("TreeViewWidth"), m_splitter->sizes().value(0));
    settings::WriteBool(section, QStringLiteral("ConfirmSaveToDisk"), action("ActionAttachConfirmSave")->isChecked());
    // The enums are stored as their integers, which readSettings turns back through the same
    // conversion functions.
    settings::WriteInteger(section, QStringLiteral("Icons"), int(m_viewStyle));
    settings::WriteInteger(section, QStringLiteral("SortType"), int(m_model->sortType()));
    settings::WriteInteger(section, QStringLiteral("SortBy"), int(m_model->sortKey()));
}

namespace {
constexpr int kListColumnWidth = 220;  // the list style's columns; longer names are elided
}  // namespace

void AttachForm::setViewStyle(AttachViewStyle style) {
    m_viewStyle = style;
    const bool details = style == AttachViewStyle::Details;
    // The model gives pictures instead of icons only in the Thumbnails style.
    m_model->setThumbnails(style == AttachViewStyle::Thumbnails);
    switch (style) {
        case AttachViewStyle::SmallIcons:
            m_iconView->setViewMode(QListView::IconMode);
            m_iconView->setFlow(QListView::LeftToRight);
            m_iconView->setIconSize(QSize(16, 16));
            m_iconView->setGridSize(QSize(160, 22));
            break;
        case AttachViewStyle::LargeIcons:
            m_iconView->setViewMode(QListView::IconMode);
            m_iconView->setIconSize(QSize(32, 32));
            m_iconView->setGridSize(QSize(96, 72));
            break;
        case AttachViewStyle::List:
            m_iconView->setViewMode(QListView::ListMode);
            m_iconView->setFlow(QListView::TopToBottom);
            m_iconView->setWrapping(true);
            m_iconView->setIconSize(QSize(16, 16));
            m_iconView->setGridSize(QSize(kListColumnWidth, 20));
            break;
        case AttachViewStyle::Thumbnails:
            m_iconView->setViewMode(QListView::IconMode);
            m_iconView->setIconSize(QSize(kThumbnailEdge, kThumbnailEdge));
            // The grid cell is 24 pixels wider and 40 taller than the picture, leaving room for
            // the name.
            m_iconView->setGridSize(QSize(kThumbnailEdge + 24, kThumbnailEdge + 40));
            break;
        case AttachViewStyle::Details:
            break;
    }
    if (style == AttachViewStyle::SmallIcons) {
        // Small icons run in rows with the text beside the icon.
        m_iconView->setViewMode(QListView::ListMode);
        m_iconView->setFlow(QListView::LeftToRight);
        m_iconView->setWrapping(true);
    }
    // setViewMode changes movement, flow and wrapping (IconMode makes items movable), so Static
    // movement and the drag mode are set again after every style.
    m_iconView->setMovement(QListView::Static);
    m_iconView->setDragDropMode(QAbstractItemView::DragDrop);
    m_stack->setCurrentWidget(details ? static_cast<QWidget*>(m_detailsView) : m_iconView);
    const char* names[] = {"ActionViewSmall", "ActionViewLarge", "ActionViewDetails", "ActionViewList",
                           "ActionViewThumbnails"};
    // names[] is indexed by int(style) - 1, so the style values count from 1 in the order Small,
    // Large, Details, List, Thumbnails.
    action(names[int(style) - 1])->setChecked(true);
}

void AttachForm::setSort(AttachSortKey key, AttachSortType type) {
    m_model->setSort(key, type);
    // columns[] and keyNames[] are indexed by int(key) - 1, so they assume key values counting
    // from 1 in the order Name, Type, Size, Modified.
    static const int columns[] = {AttachListModel::NameColumn, AttachListModel::TypeColumn, AttachListModel::SizeColumn,
                                  AttachListModel::ModifiedColumn};
    // The arrow points down for ascending and up for descending.
    QHeaderView* header = m_detailsView->header();
    header->setSortIndicatorShown(type != AttachSortType::NotSorted);
    header->setSortIndicator(columns[int(key) - 1],
                             type == AttachSortType::Ascending ? Qt::DescendingOrder : Qt::AscendingOrder);
    const char* typeNames[] = {"ActionNotSort", "ActionDescending", "ActionAscending"};
    // Typed indexes by int(type) - 1 in the order not sorted, descending, ascending.
    action(typeNames[int(type) - 1])->setChecked(true);
    const char* keyNames[] = {"ActionSortName", "ActionSortType", "ActionSortSize", "ActionSortModified"};
    action(keyNames[int(key) - 1])->setChecked(true);
}

QAbstractItemView* AttachForm::currentView() const {
    return m_viewStyle == AttachViewStyle::Details ? static_cast<QAbstractItemView*>(m_detailsView) : m_iconView;
}

// --- The note and its folders ---

void AttachForm::reloadNote() {
    // ShowNoteAttachments ignores a request for the note already shown, so clearing with 0 first
    // forces a full rebuild; the root node's title is kept.
    if (m_note == 0)
        return;
    const AttachId shown = m_note;
    const QTreeWidgetItem* root = m_tree->topLevelItem(0);
    const QString title = root ? root->text(0) : QString();
    ShowNoteAttachments(0);
    ShowNoteAttachments(shown, title);
}

void AttachForm::ShowNoteAttachments(AttachId note, const QString& title) {
    // Asking again for the shown note does nothing, while 0 always clears the panel.
    if (note == m_note && note != 0)
        return;
    // The folder open in the old note is remembered so the note reopens there; a failed write is
    // ignored.
    if (m_note != 0 && m_kb.isOpen())
        (void)m_store.WriteCurrentFolder(m_note, m_folder);
    m_cutIds.clear();
    m_note = note;
    m_folder = 0;
    // Clearing the tree changes the current node, and the flag stops that from opening a folder.
    m_loading = true;
    m_model->clear();
    m_highlightedNode = nullptr;
    m_tree->clear();
    m_loading = false;
    if (note != 0 && m_kb.isOpen()) {
        m_readOnly = m_kb.isReadOnly();
        m_model->setReadOnly(m_readOnly);
        rebuildTree(title);
        // The remembered folder, or the top level when it cannot be read; OpenAttachFolder checks
        // that it still exists.
        OpenAttachFolder(m_store.ReadCurrentFolder(note).valueOr(0));
    }
    setViewStyle(m_viewStyle);
    updateActions();
}

void AttachForm::rebuildTree(const QString& title) {
    m_loading = true;
    // The root node stands for the note itself: its id is 0, and it can be neither dragged nor
    // renamed.
    auto* root = new QTreeWidgetItem(m_tree);
    root->setText(0, title);
    root->setData(0, IdRole, 0);
    root->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    root->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled);
    // The root's subfolders are read at once; deeper levels are read when they are expanded.
    fillChildren(root);
    root->setExpanded(true);
    m_loading = false;
}

QTreeWidgetItem* AttachForm::addFolderNode(QTreeWidgetItem* parent, AttachId id, const QString& name) {
    auto* item = new QTreeWidgetItem(parent);
    item->setText(0, name);
    item->setData(0, IdRole, id);
    QIcon icon;
    icon.addPixmap(style()->standardPixmap(QStyle::SP_DirClosedIcon), QIcon::Normal, QIcon::Off);
    icon.addPixmap(style()->standardPixmap(QStyle::SP_DirOpenIcon), QIcon::Normal, QIcon::On);
    item->setIcon(0, icon);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    if (!m_readOnly)
        flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    // Unread nodes show an expand arrow only when the store reports subfolders; fillChildren
    // corrects it once the node is read.
    const bool more = m_store.HasAttachSubfolders(m_note, id).valueOr(false);
    item->setChildIndicatorPolicy(more ? QTreeWidgetItem::ShowIndicator : QTreeWidgetItem::DontShowIndicator);
    return item;
}

void AttachForm::fillChildren(QTreeWidgetItem* item) {
    if (item->data(0, FilledRole).toBool())
        return;
    // The flag is restored, not cleared, so a call from inside a loading section leaves it set.
    const bool loading = m_loading;
    m_loading = true;
    // The node is marked before the query, so a failed query is not retried; its records then
    // count as none.
    item->setData(0, FilledRole, true);
    auto records = m_store.ListAttachRecords(m_note, treeFolderOf(item));
    for (const auto& [id, rec] : records.valueOr({})) {
        if (rec.isFolder())
            addFolderNode(item, id, rec.name);
    }
    item->setChildIndicatorPolicy(item->childCount() ? QTreeWidgetItem::ShowIndicator
                                                     : QTreeWidgetItem::DontShowIndicator);
    m_loading = loading;
}

AttachId AttachForm::treeFolderOf(const QTreeWidgetItem* item) const {
    // Null and the root node both give 0, the note's top level.
    return item ? item->data(0, IdRole).toLongLong() : 0;
}

QTreeWidgetItem* AttachForm::treeItem(AttachId folder) const {
    // A breadth-first search over the nodes built so far. A folder under a node that was never
    // expanded is not found and gives nullptr.
    QList<QTreeWidgetItem*> pending;
    if (QTreeWidgetItem* root = m_tree->topLevelItem(0))
        pending << root;
    while (!pending.isEmpty()) {
        QTreeWidgetItem* item = pending.takeFirst();
        if (treeFolderOf(item) == folder)
            return item;
        for (int i = 0; i < item->childCount(); ++i)
            pending << item->child(i);
    }
    return nullptr;
}

QTreeWidgetItem* AttachForm::revealFolder(AttachId folder) {
    // Walk up to the top level, then down, filling and expanding each level.
    QList<AttachId> chain;
    // Collects the path from the top level down to folder: a folder 7 inside 3 at the top gives
    // [3, 7]. The cap of 10000 ends the walk if the parent links form a loop.
    for (AttachId at = folder; at != 0 && chain.size() < 10000;) {
        chain.prepend(at);
        auto rec = m_store.GetAttach(at);
        // A folder missing from the store, or a failed read, cannot be shown.
        if (!rec || !*rec)
            return nullptr;
        at = (*rec)->parentFolder;
    }
    QTreeWidgetItem* item = m_tree->topLevelItem(0);
    // Folder 0 gives an empty chain and so the root node; a step not found among a node's children
    // ends with nullptr.
    for (AttachId id : chain) {
        if (!item)
            return nullptr;
        fillChildren(item);
        item->setExpanded(true);
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < item->childCount() && !next; ++i) {
            if (treeFolderOf(item->child(i)) == id)
                next = item->child(i);
        }
        item = next;
    }
    return item;
}

void AttachForm::OpenAttachFolder(AttachId folder) {
    if (m_note == 0)
        return;
    if (folder != 0) {
        // A folder that no longer exists, or an id that is a file, opens the top level instead.
        auto rec = m_store.GetAttach(folder);
        if (!rec || !*rec || !(*rec)->isFolder())
            folder = 0;
    }
    m_folder = folder;
    m_loading = true;
    QTreeWidgetItem* node = m_tree->currentItem();
    // The tree is searched only when its current node is not already this folder.
    if (!node || treeFolderOf(node) != folder) {
        node = revealFolder(folder);
        if (node) {
            m_tree->setCurrentItem(node);
            m_tree->scrollToItem(node);
        }
    }
    // The list is filled even when no tree node was found for the folder.
    if (Status filled = m_model->fill(m_note, folder); !filled)
        report(filled);
    m_loading = false;
    updateActions();
}

// Brings the tree node of a folder in line with the store after it is renamed, moved or created;
// files and missing ids change nothing.
void AttachForm::refreshTreeFolder(AttachId folder) {
    QTreeWidgetItem* item = treeItem(folder);
    auto rec = m_store.GetAttach(folder);
    if (!rec || !*rec || !(*rec)->isFolder()) {
        return;
    }
    QTreeWidgetItem* parent = treeItem((*rec)->parentFolder);
    m_loading = true;
    // A folder whose node sits under another parent has moved. Its old node goes, and the
    // highlight pointer is cleared so it does not dangle.
    if (item && item->parent() != parent) {
        if (item == m_highlightedNode)
            m_highlightedNode = nullptr;
        delete item;  // moved elsewhere
        item = nullptr;
    }
    // A node is made only under a parent whose children were already read; a parent not yet read
    // shows it when first expanded.
    if (!item && parent && parent->data(0, FilledRole).toBool())
        item = addFolderNode(parent, folder, (*rec)->name);
    if (item)
        item->setText(0, (*rec)->name);
    if (parent)
        parent->setChildIndicatorPolicy(parent->childCount() ? QTreeWidgetItem::ShowIndicator
                                                             : QTreeWidgetItem::DontShowIndicator);
    m_loading = false;
}

void AttachForm::removeTreeFolders(const QList<AttachId>& ids) {
    m_loading = true;
    for (AttachId id : ids) {
        QTreeWidgetItem* item = treeItem(id);
        // The root node is never removed, and ids without a node are skipped.
        if (!item || !item->parent())
            continue;
        QTreeWidgetItem* parent = item->parent();
        if (m_tree->currentItem() == item) {
            // The focus goes to the next sibling, else the previous one, else the parent.
            const int index = parent->indexOfChild(item);
            // child() gives null past the last child, so the last node falls back to its previous
            // sibling, and an only child falls back to the parent.
            QTreeWidgetItem* next = parent->child(index + 1);
            if (!next && index > 0)
                next = parent->child(index - 1);
            m_tree->setCurrentItem(next ? next : parent);
        }
        if (item == m_highlightedNode)
            m_highlightedNode = nullptr;
        delete item;
        parent->setChildIndicatorPolicy(parent->childCount() ? QTreeWidgetItem::ShowIndicator
                                                             : QTreeWidgetItem::DontShowIndicator);
    }
    m_loading = false;
}

void AttachForm::SetPanelReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    m_model->setReadOnly(readOnly);
    m_loading = true;
    QList<QTreeWidgetItem*> pending;
    if (QTreeWidgetItem* root = m_tree->topLevelItem(0))
        pending << root;
    while (!pending.isEmpty()) {
        QTreeWidgetItem* item = pending.takeFirst();
        // The root node stays not editable in both modes.
        if (item->parent())
            item->setFlags(readOnly ? item->flags() & ~Qt::ItemIsEditable : item->flags() | Qt::ItemIsEditable);
        for (int i = 0; i < item->childCount(); ++i)
            pending << item->child(i);
    }
    m_loading = false;
    updateActions();
}

void AttachForm::StopDropping() {
    // Drops are off only while the panel is cleared, and back on afterwards.
    m_dropsAllowed = false;
    ShowNoteAttachments(0);
    m_dropsAllowed = true;
}

void AttachForm::HighlightNames(const QStringList& words) {
    m_model->setHighlight(words);
}

QList<AttachId> AttachForm::selectedIds() const {
    QList<AttachId> ids;
    // selectedRows lists only rows where every column is selected, as in the details view.
    const QModelIndexList rows = m_iconView->selectionModel()->selectedRows(AttachListModel::NameColumn);
    for (const QModelIndex& index : rows)
        ids << m_model->item(index.row()).id;
    if (ids.isEmpty()) {
        // The icon view selects by cell; the name column carries the row.
        for (const QModelIndex& index : m_iconView->selectionModel()->selectedIndexes()) {
            const AttachId id = m_model->item(index.row()).id;
            if (!ids.contains(id))
                ids << id;
        }
    }
    return ids;
}

void AttachForm::selectIds(const QList<AttachId>& ids) {
    // Whole rows are selected, so the details view shows them fully and selectedRows finds them;
    // ids that are not rows are skipped.
    QItemSelection selection;
    for (AttachId id : ids) {
        const int row = m_model->rowOf(id);
        if (row >= 0)
            selection.select(m_model->index(row, 0), m_model->index(row, AttachListModel::ColumnCount - 1));
    }
    m_iconView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // The first id's row becomes current without changing the selection.
    if (!ids.isEmpty() && m_model->rowOf(ids.first()) >= 0)
        m_iconView->selectionModel()->setCurrentIndex(m_model->index(m_model->rowOf(ids.first()), 0),
                                                      QItemSelectionModel::NoUpdate);
}

void AttachForm::updateActions() {
    const bool note = m_note != 0 && m_kb.isOpen();
    const bool writable = note && !m_readOnly;
    const QList<AttachId> ids = note ? selectedIds() : QList<AttachId>();
    const bool oneItem = ids.size() == 1;
    // The id comes from the current selection, so rowOf finds its row.
    const AttachItem* single = oneItem ? &m_model->item(m_model->rowOf(ids.first())) : nullptr;
    const bool oneFile = single && !single->rec.isFolder();
    const bool clipboardFiles = [] {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        // Pasting accepts the panel's own items, URLs, or copied files.
        return data && (data->hasFormat(QString::fromLatin1(kAttachItemsMime)) || data->hasUrls() ||
                        data->hasFormat(QString::fromLatin1(kCopiedFilesMime)));
    }();
    const QModelIndex focused = m_iconView->selectionModel()->currentIndex();
    // Pasting onto a selection whose focused row is a file has no folder to go to.
    const bool focusedIsFile = focused.isValid() && !ids.isEmpty() && !m_model->item(focused.row()).rec.isFolder();
    QTreeWidgetItem* node = m_tree->currentItem();
    // Every node below the root is a folder; the root is the note.
    const bool folderNode = note && node && node->parent();

    // Commands that change the store need an open, writable note. Rename and Properties need
    // exactly one item. New folder and the imports allow at most one selected item.
    auto set = [this](const char* name, bool on) { action(name)->setEnabled(on); };
    set("ActionAttachOpenInternal", oneFile && m_hasViewer && m_hasViewer(single->rec.name));
    set("ActionAttachOpenExternal", oneFile);
    set("ActionAttachSelectProgram", oneFile);
    // The open-with submenu is not in m_actions, so its action is enabled directly.
    m_openWithMenu->menuAction()->setEnabled(oneFile);
    set("ActionAttachConfirmSave", note);
    set("ActionAttachNewFolder", writable && ids.size() <= 1);
    set("ActionAttachImport", writable && ids.size() <= 1);
    set("ActionAttachImportFolder", writable && ids.size() <= 1);
    set("ActionAttachRename", writable && oneItem);
    set("ActionAttachProperties", oneItem);
    set("ActionAttachDelete", writable && !ids.isEmpty());
    set("ActionAttachCopy", !ids.isEmpty());
    set("ActionAttachCut", writable && !ids.isEmpty());
    set("ActionAttachExport", !ids.isEmpty());
    set("ActionAttachPaste", writable && clipboardFiles && !focusedIsFile);
    set("ActionAttachSelectAll", note && m_model->rowCount() > 0);
    set("ActionAttachFolderUp", note && m_folder != 0);
    set("ActionTreeNewFolder", writable && node);
    set("ActionTreeImport", writable && node);
    set("ActionTreePaste", writable && node && clipboardFiles);
    set("ActionTreeCopy", folderNode);
    set("ActionTreeExport", folderNode);
    set("ActionTreeProperties", folderNode);
    set("ActionTreeRename", folderNode && writable);
    set("ActionTreeDelete", folderNode && writable);
}

void AttachForm::activate(const QModelIndex& index) {
    if (!index.isValid())
        return;
    const AttachItem& item = m_model->item(index.row());
    OpenAttachment(item.id, item.rec.name, item.rec.isFolder());
}

void AttachForm::OpenAttachment(AttachId id, const QString& name, bool isFolder) {
    if (isFolder) {
        // A folder of another note first switches the panel to that note; an id whose note is
        // unknown or fails to read is ignored.
        if (m_note == 0 || m_store.AttachNoteOf(id).valueOr(std::nullopt) != m_note) {
            auto owner = m_store.AttachNoteOf(id);
            if (!owner || !*owner)
                return;
            ShowNoteAttachments(**owner);
        }
        OpenAttachFolder(id);
        return;
    }
    // The inner viewer is used only when both hooks are set and it accepts the name; otherwise the
    // file is opened outside through a temporary copy.
    if (m_hasViewer && m_openInViewer && m_hasViewer(name)) {
        m_openInViewer(id, name);
        return;
    }
    auto opened = m_temp->OpenAttachExternally(id, name, QString());
    if (!opened)
        report(opened.error());
}

void AttachForm::folderUp() {
    if (m_folder == 0)
        return;
    auto rec = m_store.GetAttach(m_folder);
    // The parent of the open folder, or the top level when its record cannot be read.
    OpenAttachFolder(rec && *rec ? (*rec)->parentFolder : 0);
}

}  // namespace kv
