#include "editor/links/HyperlinkDialog.h"

#include "attachments/AttachIconCache.h"
#include "attachments/AttachStore.h"
#include "common/SettingsStore.h"
#include "editor/links/FavoriteLinks.h"
#include "editor/links/NoteLinks.h"
#include "editor/note/LinkTargets.h"
#include "i18n/DialogButtons.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "store/KnowledgeBase.h"
#include "tree/NodeStore.h"
#include "tree/TreeIcons.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStyle>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace kv::editor {
namespace {

const QString kSection = QStringLiteral("HyperlinkForm");
constexpr int kIdRole = Qt::UserRole;
constexpr int kFilledRole = Qt::UserRole + 1;  // the item's children are read
constexpr int kFolderRole = Qt::UserRole + 2;

// Shortcut files of the other platform are no targets.
class NoShortcutFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const QString name = sourceModel()->index(row, 0, parent).data().toString();
        return !name.endsWith(QLatin1String(".lnk"), Qt::CaseInsensitive);
    }
};

}  // namespace

HyperlinkDialog::HyperlinkDialog(KnowledgeBase& kb, qint64 note, QWidget* parent)
    : QDialog(parent), m_kb(kb), m_note(note) {
    setObjectName(QStringLiteral("HyperlinkDialog"));
    setWindowTitle(i18n::text("links.insertHyperlink"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(i18n::text("links.hyperlink"), this);
    auto* form = new QFormLayout(group);
    m_text = new QLineEdit(group);
    m_text->setObjectName(QStringLiteral("LinkText"));
    m_target = new QLineEdit(group);
    m_target->setObjectName(QStringLiteral("LinkTarget"));
    form->addRow(i18n::text("links.text"), m_text);
    form->addRow(i18n::text("links.target"), m_target);
    layout->addWidget(group);
    m_tabs = new QTabWidget(this);
    m_tabs->addTab(makeUrlTab(), i18n::own(i18n::OwnText::Url));
    m_tabs->addTab(makeHardDriveTab(), i18n::text("links.hardDrive"));
    m_tabs->addTab(makeDocumentTab(), i18n::own(i18n::OwnText::Document));
    m_tabs->addTab(makeAttachmentsTab(), i18n::own(i18n::OwnText::Attachments));
    layout->addWidget(m_tabs, 1);
    QDialogButtonBox* buttons = i18n::OkCancelButtons(this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(m_text, &QLineEdit::textChanged, this, &HyperlinkDialog::updateOk);
    connect(m_target, &QLineEdit::textChanged, this, &HyperlinkDialog::updateOk);
    resize(640, 520);
    restorePlace();
    updateOk();
}

HyperlinkDialog::~HyperlinkDialog() = default;

void HyperlinkDialog::restorePlace() {
    m_tabs->setCurrentIndex(qBound(0, settings::ReadInteger(kSection, QStringLiteral("Tab"), 0), m_tabs->count() - 1));
    const int width = settings::ReadInteger(kSection, QStringLiteral("Width"), 0);
    const int height = settings::ReadInteger(kSection, QStringLiteral("Height"), 0);
    if (width > 100 && height > 100)
        resize(width, height);
    const int left = settings::ReadInteger(kSection, QStringLiteral("Left"), -1);
    const int top = settings::ReadInteger(kSection, QStringLiteral("Top"), -1);
    if (left < 0 || top < 0)
        return;
    // A place beyond the screen is moved back so that the window ends at its edge.
    const QScreen* screen = this->screen() ? this->screen() : QApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    move(qMin(left, qMax(room.left(), room.right() - width)), qMin(top, qMax(room.top(), room.bottom() - height)));
}

void HyperlinkDialog::done(int result) {
    settings::WriteInteger(kSection, QStringLiteral("Tab"), m_tabs->currentIndex());
    settings::WriteInteger(kSection, QStringLiteral("Left"), x());
    settings::WriteInteger(kSection, QStringLiteral("Top"), y());
    settings::WriteInteger(kSection, QStringLiteral("Width"), width());
    settings::WriteInteger(kSection, QStringLiteral("Height"), height());
    QDialog::done(result);
}

void HyperlinkDialog::setLinkText(const QString& text, bool editable) {
    m_text->setText(text);
    m_text->setEnabled(editable);
    updateOk();
}

QString HyperlinkDialog::linkText() const {
    return m_text->text();
}

void HyperlinkDialog::setTarget(const QString& target) {
    m_target->setText(target);
}

QString HyperlinkDialog::target() const {
    return storedLinkTarget(m_target->text());
}

void HyperlinkDialog::showTab(Tab tab) {
    m_tabs->setCurrentIndex(tab);
}

void HyperlinkDialog::updateOk() {
    if (m_ok)
        m_ok->setEnabled(!m_text->isEnabled() || (!m_target->text().trimmed().isEmpty() && !m_text->text().isEmpty()));
}

QWidget* HyperlinkDialog::makeUrlTab() {
    auto* page = new QWidget(this);
    auto* layout = new QHBoxLayout(page);
    m_urls = new QTreeWidget(page);
    m_urls->setObjectName(QStringLiteral("UrlList"));
    m_urls->setHeaderHidden(true);
    for (const FavoriteGroup& group : findFavoriteGroups()) {
        auto* top = new QTreeWidgetItem(m_urls, {group.name});
        top->setFlags(Qt::ItemIsEnabled);
        for (const FavoriteLink& link : group.links) {
            auto* item = new QTreeWidgetItem(top, {link.title.isEmpty() ? link.url : link.title});
            item->setData(0, kIdRole, link.url);
            item->setToolTip(0, link.url);
        }
        top->setExpanded(true);
    }
    auto* buttons = new QVBoxLayout;
    auto* insert = new QPushButton(i18n::text("links.insert"), page);
    auto* open = new QPushButton(i18n::text("links.open"), page);
    auto* copy = new QPushButton(i18n::text("links.copy"), page);
    for (QPushButton* button : {insert, open, copy}) {
        button->setEnabled(false);
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    layout->addWidget(m_urls, 1);
    layout->addLayout(buttons);
    const auto selected = [this] {
        const QTreeWidgetItem* item = m_urls->currentItem();
        return item ? item->data(0, kIdRole).toString() : QString();
    };
    connect(m_urls, &QTreeWidget::currentItemChanged, this, [=] {
        for (QPushButton* button : {insert, open, copy})
            button->setEnabled(!selected().isEmpty());
    });
    const auto insertSelected = [this, selected] {
        if (!selected().isEmpty())
            m_target->setText(selected());
    };
    connect(insert, &QPushButton::clicked, this, insertSelected);
    connect(m_urls, &QTreeWidget::itemDoubleClicked, this, insertSelected);
    connect(open, &QPushButton::clicked, this, [selected] { QDesktopServices::openUrl(QUrl(selected())); });
    connect(copy, &QPushButton::clicked, this, [selected] { QApplication::clipboard()->setText(selected()); });
    return page;
}

QWidget* HyperlinkDialog::makeHardDriveTab() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    // The home folder first, then the desktop and every mounted volume.
    auto* roots = new QComboBox(page);
    roots->setObjectName(QStringLiteral("DriveRoots"));
    roots->addItem(QDir::toNativeSeparators(QDir::homePath()), QDir::homePath());
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (QFileInfo(desktop).isDir() && desktop != QDir::homePath())
        roots->addItem(QDir::toNativeSeparators(desktop), desktop);
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && roots->findData(volume.rootPath()) < 0)
            roots->addItem(QDir::toNativeSeparators(volume.rootPath()), volume.rootPath());
    m_files = new QFileSystemModel(page);
    m_files->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    auto* proxy = new NoShortcutFilter(page);
    proxy->setSourceModel(m_files);
    m_fileTree = new QTreeView(page);
    m_fileTree->setObjectName(QStringLiteral("FileTree"));
    m_fileTree->setModel(proxy);
    for (int column = 1; column < m_files->columnCount(); ++column)
        m_fileTree->hideColumn(column);
    m_fileTree->setHeaderHidden(true);
    layout->addWidget(roots);
    layout->addWidget(m_fileTree, 1);
    const auto showRoot = [this, roots, proxy] {
        const QString root = roots->currentData().toString();
        m_fileTree->setRootIndex(proxy->mapFromSource(m_files->setRootPath(root)));
    };
    connect(roots, &QComboBox::currentIndexChanged, this, showRoot);
    showRoot();
    const auto choose = [this, proxy](const QModelIndex& index) {
        if (index.isValid())
            m_target->setText(QDir::toNativeSeparators(m_files->filePath(proxy->mapToSource(index))));
    };
    connect(m_fileTree, &QTreeView::clicked, this, choose);
    connect(m_fileTree, &QTreeView::doubleClicked, this, choose);
    return page;
}

QWidget* HyperlinkDialog::makeDocumentTab() {
    auto* page = new QSplitter(Qt::Horizontal, this);
    m_nodes = new QTreeWidget(page);
    m_nodes->setObjectName(QStringLiteral("NoteTree"));
    m_nodes->setHeaderHidden(true);
    auto* side = new QWidget(page);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(new QLabel(i18n::text("links.anchors"), side));
    m_anchors = new QListWidget(side);
    m_anchors->setObjectName(QStringLiteral("AnchorList"));
    sideLayout->addWidget(m_anchors, 1);
    page->setStretchFactor(0, 2);
    page->setStretchFactor(1, 1);
    if (m_kb.isOpen()) {
        auto* root = new QTreeWidgetItem(m_nodes, {QFileInfo(m_kb.path()).completeBaseName()});
        root->setData(0, kIdRole, RootNodeId);
        root->setIcon(0, treeicons::forNode(NodeKind::Root, true));
        fillNodeChildren(root);
        root->setExpanded(true);
    }
    connect(m_nodes, &QTreeWidget::itemExpanded, this, &HyperlinkDialog::fillNodeChildren);
    connect(m_nodes, &QTreeWidget::currentItemChanged, this, &HyperlinkDialog::nodeChosen);
    // One anchor at most is checked; it adds its name to the note's target.
    connect(m_anchors, &QListWidget::itemChanged, this, [this](QListWidgetItem* changed) {
        const QTreeWidgetItem* node = m_nodes->currentItem();
        if (!node)
            return;
        const qint64 id = node->data(0, kIdRole).toLongLong();
        const QSignalBlocker block(m_anchors);
        if (changed->checkState() == Qt::Checked) {
            for (int i = 0; i < m_anchors->count(); ++i)
                if (m_anchors->item(i) != changed)
                    m_anchors->item(i)->setCheckState(Qt::Unchecked);
            m_target->setText(nodeLinkTarget(id, changed->text()));
        } else {
            m_target->setText(nodeLinkTarget(id));
        }
    });
    return page;
}

void HyperlinkDialog::fillNodeChildren(QTreeWidgetItem* item) {
    if (!item || item->data(0, kFilledRole).toBool())
        return;
    item->setData(0, kFilledRole, true);
    qDeleteAll(item->takeChildren());
    const Result<QList<NodeRecord>> children = NodeStore(m_kb).children(item->data(0, kIdRole).toLongLong());
    if (!children)
        return;
    for (const NodeRecord& node : *children) {
        auto* child = new QTreeWidgetItem(item, {node.name});
        child->setData(0, kIdRole, node.id);
        child->setIcon(0, treeicons::forNode(node.kind, false));
        if (node.hasChildren) {
            child->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
            if (node.expanded) {
                fillNodeChildren(child);
                child->setExpanded(true);
            }
        }
    }
}

void HyperlinkDialog::nodeChosen(QTreeWidgetItem* item) {
    const QSignalBlocker block(m_anchors);
    m_anchors->clear();
    if (!item)
        return;
    const qint64 id = item->data(0, kIdRole).toLongLong();
    if (id == RootNodeId)
        return;
    m_target->setText(nodeLinkTarget(id));
    for (const QString& name : ReadNoteAnchors(m_kb, id).valueOr({})) {
        auto* anchor = new QListWidgetItem(name, m_anchors);
        anchor->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        anchor->setCheckState(Qt::Unchecked);
    }
}

QWidget* HyperlinkDialog::makeAttachmentsTab() {
    auto* page = new QSplitter(Qt::Horizontal, this);
    m_attachFolders = new QTreeWidget(page);
    m_attachFolders->setObjectName(QStringLiteral("AttachFolders"));
    m_attachFolders->setHeaderHidden(true);
    m_attachItems = new QListWidget(page);
    m_attachItems->setObjectName(QStringLiteral("AttachItems"));
    m_attachItems->setViewMode(QListView::IconMode);
    m_attachItems->setIconSize(QSize(48, 48));
    m_attachItems->setResizeMode(QListView::Adjust);
    m_attachItems->setGridSize(QSize(96, 80));
    m_attachItems->setWordWrap(true);
    page->setStretchFactor(1, 2);
    if (m_note > 0 && m_kb.isOpen()) {
        auto* top = new QTreeWidgetItem(m_attachFolders, {i18n::own(i18n::OwnText::Attachments)});
        top->setData(0, kIdRole, qint64(0));
        fillAttachFolder(top);
        top->setExpanded(true);
        m_attachFolders->setCurrentItem(top);
        showAttachFolder(0);
    }
    connect(m_attachFolders, &QTreeWidget::itemExpanded, this, &HyperlinkDialog::fillAttachFolder);
    connect(m_attachFolders, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            showAttachFolder(item->data(0, kIdRole).toLongLong());
    });
    connect(m_attachItems, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item)
            m_target->setText(
                attachLinkTarget(item->data(kIdRole).toLongLong(), item->text(), item->data(kFolderRole).toBool()));
    });
    // A double-clicked folder opens in the list.
    connect(m_attachItems, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (item->data(kFolderRole).toBool())
            showAttachFolder(item->data(kIdRole).toLongLong());
    });
    return page;
}

void HyperlinkDialog::fillAttachFolder(QTreeWidgetItem* item) {
    if (!item || item->data(0, kFilledRole).toBool())
        return;
    item->setData(0, kFilledRole, true);
    AttachStore store(m_kb);
    const Result<QList<QPair<AttachId, GetAttachRec>>> rows =
        store.ListAttachRecords(m_note, item->data(0, kIdRole).toLongLong());
    if (!rows)
        return;
    for (const auto& [id, record] : *rows) {
        if (!record.isFolder())
            continue;
        auto* folder = new QTreeWidgetItem(item, {record.name});
        folder->setData(0, kIdRole, id);
        folder->setIcon(0, QApplication::style()->standardIcon(QStyle::SP_DirIcon));
        folder->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
}

void HyperlinkDialog::showAttachFolder(qint64 folder) {
    m_attachItems->clear();
    AttachStore store(m_kb);
    const Result<QList<QPair<AttachId, GetAttachRec>>> rows = store.ListAttachRecords(m_note, folder);
    if (!rows)
        return;
    AttachIconCache icons;
    for (const auto& [id, record] : *rows) {
        QIcon icon = record.isFolder() ? QApplication::style()->standardIcon(QStyle::SP_DirIcon)
                                       : icons.iconForName(record.name);
        // A picture shows its stored thumbnail.
        QByteArray thumbnail;
        if (!record.isFolder() && store.GetAttach(id, &thumbnail) && !thumbnail.isEmpty()) {
            QPixmap picture;
            if (picture.loadFromData(thumbnail))
                icon = QIcon(picture);
        }
        auto* item = new QListWidgetItem(icon, record.name, m_attachItems);
        item->setData(kIdRole, id);
        item->setData(kFolderRole, record.isFolder());
    }
}

}  // namespace kv::editor
