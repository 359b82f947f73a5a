/*
 * Builds the Insert Hyperlink dialog and feeds its target field from four sources. The text and
 * target fields sit above a tab widget; each tab writes its choice into m_target, and both fields
 * drive updateOk, which enables OK. The URL tab is filled once at construction from
 * findFavoriteGroups, while the Document tab reads the knowledge base's tree lazily, one level per
 * expanded item, and lists a note's anchors when that note becomes current. The chosen tab and
 * window place are read after the tabs exist and written back in done, whichever way the dialog
 * closes.
 */
#include "editor/links/HyperlinkDialog.h"

#include "common/SettingsStore.h"
#include "editor/links/FavoriteLinks.h"
#include "editor/links/LinkSourceViews.h"
#include "editor/links/NoteLinks.h"
#include "editor/links/WindowPlace.h"
#include "editor/note/LinkTargets.h"
#include "i18n/DialogButtons.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "store/KnowledgeBase.h"
#include "tree/NodeStore.h"
#include "tree/TreeIcons.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace kv::editor {
namespace {

const QString kSection = QStringLiteral("HyperlinkForm");
// Holds a favorite's address in the URL tab and a node id in the Document tab.
constexpr int kIdRole = Qt::UserRole;
// Set before a node's children are read, so each node queries the store at most once, even when
// that read fails.
constexpr int kFilledRole = Qt::UserRole + 1;  // the item's children are read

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
    // Tabs are added in the order of the Tab enum, which showTab and the stored tab index rely on.
    m_tabs = new QTabWidget(this);
    m_tabs->addTab(makeUrlTab(), i18n::own(i18n::OwnText::Url));
    m_tabs->addTab(makeHardDriveTab(), i18n::text("links.hardDrive"));
    m_tabs->addTab(makeDocumentTab(), i18n::own(i18n::OwnText::Document));
    m_tabs->addTab(makeAttachmentsTab(), i18n::own(i18n::OwnText::Attachments));
    layout->addWidget(m_tabs, 1);
    QDialogButtonBox* buttons = i18n::OkCancelButtons(this);
    // m_ok stays null until here; updateOk checks for it, so a call that comes before the buttons
    // exist does nothing.
    m_ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(m_text, &QLineEdit::textChanged, this, &HyperlinkDialog::updateOk);
    connect(m_target, &QLineEdit::textChanged, this, &HyperlinkDialog::updateOk);
    resize(640, 520);
    // Runs only after all tabs are added, since the stored tab index is clamped to the tab count.
    restorePlace();
    updateOk();
}

HyperlinkDialog::~HyperlinkDialog() = default;

void HyperlinkDialog::restorePlace() {
    // With four tabs, a stored 7 opens tab 3 and a stored -2 opens tab 0.
    m_tabs->setCurrentIndex(qBound(0, settings::ReadInteger(kSection, QStringLiteral("Tab"), 0), m_tabs->count() - 1));
    restoreWindowPlace(this, kSection, true);
}

void HyperlinkDialog::done(int result) {
    // Runs for OK and Cancel alike, so the last tab shown and the window place are kept either
    // way.
    settings::WriteInteger(kSection, QStringLiteral("Tab"), m_tabs->currentIndex());
    storeWindowPlace(this, kSection, true);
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
        // Group headings are enabled but not selectable and carry no address, so selected() gives
        // an empty string for them and the buttons stay off.
        top->setFlags(Qt::ItemIsEnabled);
        for (const FavoriteLink& link : group.links) {
            // A favorite without a title is shown by its address.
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
        // Not auto-default, so Enter in the line fields still reaches OK rather than these
        // buttons.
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
    // The three buttons follow the current item and are on only when it carries an address.
    connect(m_urls, &QTreeWidget::currentItemChanged, this, [=] {
        for (QPushButton* button : {insert, open, copy})
            button->setEnabled(!selected().isEmpty());
    });
    const auto insertSelected = [this, selected] {
        if (!selected().isEmpty())
            m_target->setText(selected());
    };
    connect(insert, &QPushButton::clicked, this, insertSelected);
    // Double-clicking a heading inserts nothing, as selected() is empty there.
    connect(m_urls, &QTreeWidget::itemDoubleClicked, this, insertSelected);
    connect(open, &QPushButton::clicked, this, [selected] { QDesktopServices::openUrl(QUrl(selected())); });
    connect(copy, &QPushButton::clicked, this, [selected] { QApplication::clipboard()->setText(selected()); });
    return page;
}

QWidget* HyperlinkDialog::makeHardDriveTab() {
    auto* files = new FileBrowser({}, this);
    // Each path the file browser reports as selected becomes the target unchanged.
    connect(files, &FileBrowser::pathSelected, this, [this](const QString& path) { m_target->setText(path); });
    return files;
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
    // The note tree takes two thirds of the width, the anchor list one third.
    page->setStretchFactor(0, 2);
    page->setStretchFactor(1, 1);
    // With no open knowledge base the tree stays empty and no note can be chosen.
    if (m_kb.isOpen()) {
        auto* root = new QTreeWidgetItem(m_nodes, {QFileInfo(m_kb.path()).completeBaseName()});
        root->setData(0, kIdRole, RootNodeId);
        root->setIcon(0, treeicons::forNode(NodeKind::Root, true));
        // The root is filled at once; children stored as expanded are filled with it, deeper
        // levels wait for itemExpanded.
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
        // The blocker keeps the unchecking below from calling this handler again for every other
        // item.
        const QSignalBlocker block(m_anchors);
        // Checking one anchor unchecks the rest and targets that anchor in the current note;
        // unchecking it goes back to the note alone.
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
    // Any items already under this one are deleted before the real children are read.
    qDeleteAll(item->takeChildren());
    const Result<QList<NodeRecord>> children = NodeStore(m_kb).children(item->data(0, kIdRole).toLongLong());
    // A failed read leaves the item childless, and because the flag is already set it is not
    // retried.
    if (!children)
        return;
    for (const NodeRecord& node : *children) {
        auto* child = new QTreeWidgetItem(item, {node.name});
        child->setData(0, kIdRole, node.id);
        child->setIcon(0, treeicons::forNode(node.kind, false));
        if (node.hasChildren) {
            // A child that has children shows an expander without being read; expanding it later
            // reaches this method through itemExpanded.
            child->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
            if (node.expanded) {
                // Stored-expanded children are filled before setExpanded, so the itemExpanded call
                // that follows finds the flag set and returns.
                fillNodeChildren(child);
                child->setExpanded(true);
            }
        }
    }
}

void HyperlinkDialog::nodeChosen(QTreeWidgetItem* item) {
    // Blocked so that clearing the list and adding unchecked items do not reach the anchor
    // handler, which would rewrite the target.
    const QSignalBlocker block(m_anchors);
    m_anchors->clear();
    if (!item)
        return;
    const qint64 id = item->data(0, kIdRole).toLongLong();
    // The root is not a note: the anchor list stays empty and the target keeps its value.
    if (id == RootNodeId)
        return;
    m_target->setText(nodeLinkTarget(id));
    // A failed anchor read gives an empty list, while the target still points to the note.
    for (const QString& name : ReadNoteAnchors(m_kb, id).valueOr({})) {
        auto* anchor = new QListWidgetItem(name, m_anchors);
        anchor->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        anchor->setCheckState(Qt::Unchecked);
    }
}

QWidget* HyperlinkDialog::makeAttachmentsTab() {
    auto* attachments = new AttachmentBrowser(m_kb, m_note, this);
    connect(attachments, &AttachmentBrowser::attachmentSelected, this,
            [this](qint64 id, const QString& name, bool isFolder) {
                // The attachment's id, name and whether it is a folder all go into the target.
                m_target->setText(attachLinkTarget(id, name, isFolder));
            });
    return attachments;
}

}  // namespace kv::editor
