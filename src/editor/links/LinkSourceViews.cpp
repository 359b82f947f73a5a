/*
 * Builds two widgets for picking a link target: a file system browser and a browser for one note's
 * attachments. FileBrowser puts a combo box of root folders above a tree view. The tree shows a
 * QFileSystemModel through a proxy that hides ".lnk" entries. Choosing a root resets both the
 * model's root path and the tree's root index, and clicks map proxy indexes back to native paths
 * for its signals. AttachmentBrowser pairs a folder tree with an icon list, both read from
 * AttachStore; tree nodes load their subfolders only on first expansion, and the list is rebuilt
 * whenever the current folder changes.
 */
#include "editor/links/LinkSourceViews.h"

#include "attachments/AttachIconCache.h"
#include "attachments/AttachStore.h"
#include "i18n/OwnText.h"
#include "store/KnowledgeBase.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QListWidget>
#include <QPixmap>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStyle>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kv::editor {
namespace {

// Holds the attachment id on tree and list items; the top tree item holds 0, which
// ListAttachRecords receives as the folder for the note's top level.
constexpr int kIdRole = Qt::UserRole;
constexpr int kFilledRole = Qt::UserRole + 1;  // the folder's subfolders are read
// Set on list items: whether the entry is a folder, which decides whether a double-click opens it
// in the list or emits fileActivated.
constexpr int kFolderRole = Qt::UserRole + 2;

// Shortcut files of the other platform are no targets.
class NoShortcutFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    // Judges by the name in column 0 of the source model, so folders and files whose name ends in
    // ".lnk" (in any case) are both hidden.
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const QString name = sourceModel()->index(row, 0, parent).data().toString();
        return !name.endsWith(QLatin1String(".lnk"), Qt::CaseInsensitive);
    }
};

// The style's standard folder icon, used both for tree nodes and for folder entries in the list.
QIcon folderIcon() {
    return QApplication::style()->standardIcon(QStyle::SP_DirIcon);
}

}  // namespace

FileBrowser::FileBrowser(const QStringList& nameFilters, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The home folder first, then the desktop and every mounted volume.
    m_roots = new QComboBox(this);
    m_roots->setObjectName(QStringLiteral("DriveRoots"));
    // The display text uses native separators; the item data keeps the Qt-form path that
    // setRootPath later receives.
    m_roots->addItem(QDir::toNativeSeparators(QDir::homePath()), QDir::homePath());
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // The desktop is skipped when it does not exist or is the home folder itself, which would
    // duplicate the first entry.
    if (QFileInfo(desktop).isDir() && desktop != QDir::homePath())
        m_roots->addItem(QDir::toNativeSeparators(desktop), desktop);
    // findData skips any volume whose root path is already an entry's data, such as a volume
    // mounted at the home path.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && m_roots->findData(volume.rootPath()) < 0)
            m_roots->addItem(QDir::toNativeSeparators(volume.rootPath()), volume.rootPath());
    m_files = new QFileSystemModel(this);
    m_files->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    if (!nameFilters.isEmpty()) {
        m_files->setNameFilters(nameFilters);
        // With disabling turned off, files that do not match are hidden rather than greyed;
        // folders still show because AllDirs is not subject to name filters.
        m_files->setNameFilterDisables(false);
    }
    m_proxy = new NoShortcutFilter(this);
    m_proxy->setSourceModel(m_files);
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("FileTree"));
    m_tree->setModel(m_proxy);
    // Only the name column stays visible; the remaining model columns are hidden.
    for (int column = 1; column < m_files->columnCount(); ++column)
        m_tree->hideColumn(column);
    m_tree->setHeaderHidden(true);
    layout->addWidget(m_roots);
    layout->addWidget(m_tree, 1);
    // setRootPath returns a source index, which must pass through mapFromSource before the tree
    // (which shows the proxy) can use it as its root.
    const auto showRoot = [this] {
        m_tree->setRootIndex(m_proxy->mapFromSource(m_files->setRootPath(m_roots->currentData().toString())));
    };
    connect(m_roots, &QComboBox::currentIndexChanged, this, showRoot);
    // The combo box items were added before the connect, so no signal shows the first root; this
    // direct call shows the home folder at start.
    showRoot();
    connect(m_tree, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        const QModelIndex source = m_proxy->mapToSource(index);
        emit pathSelected(QDir::toNativeSeparators(m_files->filePath(source)), m_files->isDir(source));
    });
    // A double-click reports the selection again and, for files only, activation; folders keep the
    // tree's own expand-on-double-click.
    connect(m_tree, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        const QModelIndex source = m_proxy->mapToSource(index);
        const QString path = QDir::toNativeSeparators(m_files->filePath(source));
        emit pathSelected(path, m_files->isDir(source));
        if (!m_files->isDir(source))
            emit fileActivated(path);
    });
}

AttachmentBrowser::AttachmentBrowser(KnowledgeBase& kb, qint64 note, QWidget* parent)
    : QSplitter(Qt::Horizontal, parent), m_kb(kb), m_note(note) {
    m_folders = new QTreeWidget(this);
    m_folders->setObjectName(QStringLiteral("AttachFolders"));
    m_folders->setHeaderHidden(true);
    m_items = new QListWidget(this);
    m_items->setObjectName(QStringLiteral("AttachItems"));
    m_items->setViewMode(QListView::IconMode);
    m_items->setIconSize(QSize(48, 48));
    m_items->setResizeMode(QListView::Adjust);
    m_items->setGridSize(QSize(96, 80));
    m_items->setWordWrap(true);
    setStretchFactor(1, 2);
    // For a note id of 0 or less, or a closed knowledge base, nothing is listed; the views stay
    // empty but the connections below are still made.
    if (m_note > 0 && m_kb.isOpen()) {
        auto* top = new QTreeWidgetItem(m_folders, {i18n::own(i18n::OwnText::Attachments)});
        top->setData(0, kIdRole, qint64(0));
        // The top item's children are read here, because the itemExpanded connection is made only
        // after this block.
        fillFolder(top);
        top->setExpanded(true);
        m_folders->setCurrentItem(top);
        // Lists the top level's items; showFolder is public, so callers can switch the list to
        // another folder as well.
        showFolder(0);
    }
    connect(m_folders, &QTreeWidget::itemExpanded, this, &AttachmentBrowser::fillFolder);
    // The current tree item's stored id is the folder to list; the top item's 0 lists the note's
    // top level.
    connect(m_folders, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            showFolder(item->data(0, kIdRole).toLongLong());
    });
    connect(m_items, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item)
            emit attachmentSelected(item->data(kIdRole).toLongLong(), item->text(), item->data(kFolderRole).toBool());
    });
    // A double-clicked folder opens in the list.
    connect(m_items, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // itemDoubleClicked always passes the clicked item, so no null check is needed here,
        // unlike currentItemChanged, which passes null after clear().
        if (item->data(kFolderRole).toBool())
            showFolder(item->data(kIdRole).toLongLong());
        else
            emit fileActivated(item->data(kIdRole).toLongLong(), item->text());
    });
}

// Lazy loading: each tree item reads its subfolders once, on first expansion. The filled flag is
// set before the read, so a failed read is not retried.
void AttachmentBrowser::fillFolder(QTreeWidgetItem* item) {
    if (!item || item->data(0, kFilledRole).toBool())
        return;
    item->setData(0, kFilledRole, true);
    const Result<QList<QPair<AttachId, GetAttachRec>>> rows =
        AttachStore(m_kb).ListAttachRecords(m_note, item->data(0, kIdRole).toLongLong());
    if (!rows)
        return;
    // Only folder records become tree nodes; files appear only in the list.
    for (const auto& [id, record] : *rows) {
        if (!record.isFolder())
            continue;
        auto* folder = new QTreeWidgetItem(item, {record.name});
        folder->setData(0, kIdRole, id);
        folder->setIcon(0, folderIcon());
        // The expand indicator is forced because the children are not read yet; a folder without
        // subfolders keeps the indicator until it is first expanded.
        folder->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
}

// Clearing first means a failed read leaves the list empty rather than still showing the previous
// folder.
void AttachmentBrowser::showFolder(qint64 folder) {
    m_items->clear();
    AttachStore store(m_kb);
    const Result<QList<QPair<AttachId, GetAttachRec>>> rows = store.ListAttachRecords(m_note, folder);
    if (!rows)
        return;
    // A new cache is built for each rebuild of the list.
    AttachIconCache icons;
    for (const auto& [id, record] : *rows) {
        QIcon icon = record.isFolder() ? folderIcon() : icons.iconForName(record.name);
        // A picture shows its stored thumbnail.
        QByteArray thumbnail;
        // GetAttach is called for each non-folder entry to fetch stored thumbnail bytes. If the
        // call fails, no bytes come back, or they do not decode, the icon chosen by file name
        // stays.
        if (!record.isFolder() && store.GetAttach(id, &thumbnail) && !thumbnail.isEmpty()) {
            QPixmap picture;
            if (picture.loadFromData(thumbnail))
                icon = QIcon(picture);
        }
        auto* item = new QListWidgetItem(icon, record.name, m_items);
        // The id and the folder flag ride on the item for the selection and double-click handlers.
        item->setData(kIdRole, id);
        item->setData(kFolderRole, record.isFolder());
    }
}

}  // namespace kv::editor
