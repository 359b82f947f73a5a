/*
 * The picker keeps two file-system models: one lists folders for the left tree, the other lists
 * the chosen folder's entries through a proxy that hides shortcuts. Choosing a folder on the left,
 * or activating one on the right, leads through openFolder and folderChosen to showItemsOf, which
 * reroots the list and clears its selection. m_reveal and a zero-delay single-shot timer keep the
 * chosen folder scrolled into view while the tree loads its ancestors. updateOk enables OK only
 * while something is selected.
 */
#include "attachments/ImportPicker.h"

#include "i18n/DialogButtons.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace kv {
namespace {

// Hides shortcut files; keeps the order of the file-system model (folders first).
class WithoutShortcuts : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        // Column 0 is the name; a name ending in ".lnk", in any letter case, is filtered out.
        const QModelIndex index = sourceModel()->index(row, 0, parent);
        return !index.data().toString().endsWith(QLatin1String(".lnk"), Qt::CaseInsensitive);
    }
};

}  // namespace

ImportPicker::ImportPicker(const QString& startFolder, QWidget* parent) : QDialog(parent) {
    setWindowTitle(i18n::asTitle(i18n::own(i18n::OwnText::Import)));
    setObjectName(QStringLiteral("ImportPicker"));

    m_folders = new QFileSystemModel(this);
    // The tree shows only folders and drive roots, without "." and "..".
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_folders->setRootPath(QDir::rootPath());
    m_folderTree = new QTreeView;
    m_folderTree->setObjectName(QStringLiteral("FolderTree"));
    m_folderTree->setModel(m_folders);
    m_folderTree->setHeaderHidden(true);
    // Columns from 1 on (size, type, date) are hidden, so the tree shows names only.
    for (int column = 1; column < m_folders->columnCount(); ++column)
        m_folderTree->hideColumn(column);

    m_entries = new QFileSystemModel(this);
    m_entries->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot);
    m_shown = new WithoutShortcuts(this);
    m_shown->setSourceModel(m_entries);
    m_list = new QTreeView;
    m_list->setObjectName(QStringLiteral("ItemList"));
    m_list->setModel(m_shown);
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_list->header()->setStretchLastSection(false);

    auto* split = new QSplitter;
    split->addWidget(m_folderTree);
    split->addWidget(m_list);
    split->setStretchFactor(1, 2);
    m_buttons = i18n::OkCancelButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addWidget(m_buttons);
    resize(760, 460);

    // Any change of the current folder in the tree, made by the user or by openFolder, shows that
    // folder's entries.
    connect(m_folderTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) { folderChosen(index); });
    connect(m_list, &QAbstractItemView::activated, this, [this](const QModelIndex& index) { itemActivated(index); });
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ImportPicker::updateOk);
    // The folders above the chosen one are read in batches after it was chosen: until the user
    // picks another folder, the tree scrolls back to it whenever rows come in above it.
    m_revealTimer = new QTimer(this);
    m_revealTimer->setSingleShot(true);
    // Interval 0 fires once control returns to the event loop, so a burst of inserted rows causes
    // only one scroll.
    m_revealTimer->setInterval(0);
    connect(m_revealTimer, &QTimer::timeout, this,
            [this] { m_folderTree->scrollTo(m_folderTree->currentIndex(), QAbstractItemView::PositionAtCenter); });
    connect(m_folders, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent) {
        // Only rows inserted under an ancestor of the folder being revealed restart the timer; the
        // check is a plain string prefix.
        if (!m_reveal.isEmpty() && m_reveal.startsWith(m_folders->filePath(parent)))
            m_revealTimer->start();
    });
    // The list is sorted once it is read, folders first, then by name.
    connect(m_entries, &QFileSystemModel::directoryLoaded, this, [this] { m_entries->sort(0); });

    // A start folder that does not exist falls back to the home folder.
    const QString start = QDir(startFolder).exists() ? startFolder : QDir::homePath();
    openFolder(start);
    updateOk();
}

void ImportPicker::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centers the current folder once the dialog is visible.
    m_revealTimer->start();
}

void ImportPicker::openFolder(const QString& path) {
    const QModelIndex folder = m_folders->index(QDir::cleanPath(path));
    // Goes through the tree only when the tree knows the folder and it is not already current;
    // otherwise the list is rerooted directly, so reopening the current folder still refreshes it.
    if (folder.isValid() && m_folderTree->currentIndex() != folder) {
        m_reveal = m_folders->filePath(folder);
        m_folderTree->setCurrentIndex(folder);  // shows it through folderChosen
        m_folderTree->scrollTo(folder);
        return;
    }
    showItemsOf(path);
}

void ImportPicker::folderChosen(const QModelIndex& index) {
    const QString path = m_folders->filePath(index);
    // Choosing any other folder ends the reveal, so later row insertions no longer pull the tree
    // back.
    if (path != m_reveal)
        m_reveal.clear();
    showItemsOf(path);
}

void ImportPicker::showItemsOf(const QString& path) {
    m_entries->setRootPath(path);
    // The root index is mapped through the proxy, because the list's model is the filter, not
    // m_entries.
    m_list->setRootIndex(m_shown->mapFromSource(m_entries->index(path)));
    m_list->clearSelection();
    updateOk();
}

void ImportPicker::itemActivated(const QModelIndex& index) {
    const QModelIndex source = m_shown->mapToSource(index);
    // A folder opens in place; activating a file accepts the dialog with the current selection.
    if (m_entries->isDir(source))
        openFolder(m_entries->filePath(source));
    else
        accept();
}

QString ImportPicker::currentFolder() const {
    return m_entries->rootPath();
}

QStringList ImportPicker::selectedPaths() const {
    QModelIndexList rows = m_list->selectionModel()->selectedRows(0);
    // selectedRows follows the order of the selection ranges; sorting by proxy row gives the order
    // the list shows.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList paths;
    for (const QModelIndex& row : rows)
        paths << m_entries->filePath(m_shown->mapToSource(row));
    return paths;
}

void ImportPicker::updateOk() {
    // Does nothing when the box has no Ok button.
    if (QPushButton* ok = m_buttons->button(QDialogButtonBox::Ok))
        ok->setEnabled(m_list->selectionModel()->hasSelection());
}

}  // namespace kv
