/*
 * Runs one viewer window: a tree and a Search tab on the left, and on the right either a list of a
 * folder's children or a note panel, with menus for file, edit, zoom, language and info. loadFile
 * opens a KnowledgeBase of the window's own, builds a NodeStore over it and hands the base to the
 * note and search panels; closeFile undoes this with the views first and the base last. Links,
 * search hits and the open command all go through showDocument, which walks from a node up to the
 * first level and expands the tree down to it. The tree's current index then decides what the
 * right side shows. Modal dialogs run through inDialog, and closing the window is refused while
 * one is open.
 */
#include "viewerlib/ViewerWindow.h"

#include "attachments/AttachStore.h"
#include "editor/note/LinkTargets.h"
#include "editor/view/NoteEditor.h"
#include "i18n/ErrorText.h"
#include "store/KnowledgeBase.h"
#include "tree/NodeStore.h"
#include "tree/TreeIcons.h"
#include "viewerlib/ViewerNotePanel.h"
#include "viewerlib/ViewerRegistry.h"
#include "viewerlib/ViewerSearchPanel.h"
#include "viewerlib/ViewerTreeModel.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeView>
#include <QUrl>

#include <algorithm>

namespace kv::viewerlib {
namespace {
// Percentages offered in the Zoom menu; 100 starts checked.
constexpr int zoomLevels[] = {10, 25, 50, 75, 100, 150, 200, 500};
// Item data role that holds the node id in the folder list.
constexpr int idRole = Qt::UserRole + 1;
constexpr int maxChainLength = 100000;  // a loop in a damaged file ends the walk up

// Removes every '&' of a caption, so "&Open" shows as "Open"; a doubled "&&" is removed as well.
QString withoutAccessKey(QString caption) {
    return caption.remove(u'&');
}
}  // namespace

ViewerWindow::ViewerWindow(quint32 handle) : m_handle(handle) {
    setObjectName(QStringLiteral("KvrViewer"));
    // The window deletes itself when closed, and its destructor then takes its handle off the
    // registry.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("KVR Viewer"));
    setMinimumSize(400, 300);
    if (!QGuiApplication::windowIcon().isNull())
        setWindowIcon(QGuiApplication::windowIcon());
    // The handle can also be read as a property of the window object.
    setProperty("kvrViewerHandle", handle);

    m_model = new ViewerTreeModel(this);
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("TreeView"));
    m_tree->setModel(m_model);
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_search = new ViewerSearchPanel(this);
    m_files = new QTabWidget(this);
    m_files->setObjectName(QStringLiteral("FilePanel"));
    m_tree->setProperty("tabName", QStringLiteral("TabContent"));
    m_files->addTab(m_tree, QString());
    m_files->addTab(m_search, QString());
    m_files->setMinimumWidth(150);

    m_nodeList = new QListWidget(this);
    m_nodeList->setObjectName(QStringLiteral("NodePanel"));
    m_note = new ViewerNotePanel(this);
    m_right = new QStackedWidget(this);
    // Index 0 is the folder list and index 1 the note panel. updateCommands and shownNoteId tell
    // them apart by the current widget.
    m_right->addWidget(m_nodeList);
    m_right->addWidget(m_note);

    m_split = new QSplitter(Qt::Horizontal, this);
    m_split->setObjectName(QStringLiteral("vSplit"));
    m_split->addWidget(m_files);
    m_split->addWidget(m_right);
    m_split->setStretchFactor(1, 1);
    m_split->setSizes({220, 560});
    setCentralWidget(m_split);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));

    // currentChanged is what shows a node, so a focus move by keyboard shows it just as a click
    // does.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { nodeFocused(current); });
    // Stored "expanded" flags open their nodes as soon as they are read.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent, int first, int last) {
        for (int row = first; row <= last; ++row) {
            const QModelIndex child = m_model->index(row, 0, parent);
            if (child.data(ViewerTreeModel::StoredExpandedRole).toBool())
                m_tree->expand(child);
        }
    });
    connect(m_nodeList, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { showDocument(item->data(idRole).toLongLong()); });
    connect(m_nodeList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { showDocument(item->data(idRole).toLongLong()); });
    connect(m_note, &ViewerNotePanel::linkClicked, this, &ViewerWindow::followLink);
    connect(m_search, &ViewerSearchPanel::hitChosen, this, &ViewerWindow::searchHitChosen);

    // The menus must exist before setLanguage, which sets their captions and checks a language
    // item.
    buildMenus();
    setLanguage(defaultViewerLanguage());
    m_right->setCurrentWidget(m_nodeList);
    updateCommands();

    resize(800, 600);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

ViewerWindow::~ViewerWindow() {
    // Taken off the registry first, so find() no longer hands out this window while it is torn
    // down.
    ViewerRegistry::instance().remove(m_handle);
    // The views let go of the store before the file closes.
    m_note->setKnowledgeBase(nullptr);
    m_search->setKnowledgeBase(nullptr);
    m_model->reset(nullptr, 0, {});
}

void ViewerWindow::buildMenus() {
    m_fileMenu = menuBar()->addMenu(QString());
    m_open = m_fileMenu->addAction(QString(), this, &ViewerWindow::openFileCommand);
    m_fileMenu->addSeparator();
    m_export = m_fileMenu->addAction(QString(), this, &ViewerWindow::exportCommand);
    m_print = m_fileMenu->addAction(QString(), this, &ViewerWindow::printCommand);
    m_fileMenu->addSeparator();
    // Close goes through closeEvent, which closes the file or refuses while a dialog is open.
    m_close = m_fileMenu->addAction(QString(), this, &QWidget::close);

    m_editMenu = menuBar()->addMenu(QString());
    // Copy and Select All act on the note editor directly, whichever widget has the focus.
    m_copy = m_editMenu->addAction(QString(), m_note->editor(), &QTextEdit::copy);
    m_copy->setShortcut(QKeySequence::Copy);
    m_selectAll = m_editMenu->addAction(QString(), m_note->editor(), &QTextEdit::selectAll);
    m_selectAll->setShortcut(QKeySequence::SelectAll);
    m_searchAction = m_editMenu->addAction(QString(), this, [this] { inDialog([this] { m_note->activateSearch(); }); });
    m_searchAction->setShortcut(QKeySequence::Find);

    m_zoomMenu = menuBar()->addMenu(QString());
    m_zoomGroup = new QActionGroup(this);
    for (int percent : zoomLevels) {
        QAction* item = m_zoomMenu->addAction(QStringLiteral("%1%").arg(percent));
        item->setCheckable(true);
        item->setChecked(percent == 100);
        item->setData(percent);
        m_zoomGroup->addAction(item);
        // Each zoom item sets the panel's zoom, and the group keeps a single item checked.
        connect(item, &QAction::triggered, this, [this, percent] { m_note->setZoom(percent); });
    }

    m_languageMenu = menuBar()->addMenu(QString());
    m_languageGroup = new QActionGroup(this);
    for (const ViewerLanguageItem& language : viewerLanguageMenu()) {
        QAction* item = m_languageMenu->addAction(QString::fromUtf8(language.caption));
        item->setCheckable(true);
        // The item keeps the language id, which setLanguage receives when the item is chosen.
        item->setData(language.id);
        m_languageGroup->addAction(item);
        connect(item, &QAction::triggered, this, [this, id = language.id] { setLanguage(id); });
    }

    // The help menu is captioned "?" in every language, so retranslate leaves its title alone.
    m_helpMenu = menuBar()->addMenu(QStringLiteral("?"));
    m_info = m_helpMenu->addAction(QString(), this, &ViewerWindow::infoCommand);

    // The object names let each menu and action be found by name on the window.
    const auto name = [](QObject* object, const char* objectName) { object->setObjectName(QLatin1String(objectName)); };
    name(m_fileMenu, "FileMenu");
    name(m_editMenu, "EditMenu");
    name(m_zoomMenu, "ZoomMenu");
    name(m_languageMenu, "LanguageMenu");
    name(m_helpMenu, "HelpMenu");
    name(m_open, "ActionOpen");
    name(m_export, "ActionExport");
    name(m_print, "ActionPrint");
    name(m_close, "ActionClose");
    name(m_copy, "ActionCopy");
    name(m_selectAll, "ActionSelectAll");
    name(m_searchAction, "ActionSearch");
    name(m_info, "ActionInfo");
}

void ViewerWindow::setLanguage(int languageId) {
    m_languageId = languageId;
    // Captions are reloaded from the language's folder before anything is retranslated.
    m_captions.load(ViewerCaptions::dataDir(), viewerLanguageFolder(languageId));
    const int checked = checkedLanguageItem(languageId);
    const QList<QAction*> items = m_languageGroup->actions();
    // An exclusive group refuses to uncheck its checked action, so exclusivity is lifted while the
    // checks are set. An index that matches no item leaves every item unchecked.
    m_languageGroup->setExclusive(false);
    for (int i = 0; i < items.size(); ++i)
        items[i]->setChecked(i == checked);
    m_languageGroup->setExclusive(true);
    retranslate();
}

void ViewerWindow::retranslate() {
    const auto t = [this](ViewerText index) { return m_captions.text(index); };
    m_fileMenu->setTitle(t(ViewerText::File));
    m_editMenu->setTitle(t(ViewerText::Edit));
    m_zoomMenu->setTitle(t(ViewerText::Zoom));
    m_languageMenu->setTitle(t(ViewerText::Language));
    m_open->setText(t(ViewerText::Open));
    m_export->setText(t(ViewerText::Export));
    m_print->setText(t(ViewerText::Print));
    m_close->setText(t(ViewerText::Close));
    m_copy->setText(t(ViewerText::Copy));
    m_selectAll->setText(t(ViewerText::SelectAll));
    m_searchAction->setText(t(ViewerText::Search));
    m_info->setText(t(ViewerText::Info));
    // The tab captions drop their access keys; for example, "&Search" shows as "Search".
    m_files->setTabText(0, withoutAccessKey(t(ViewerText::Content)));
    m_files->setTabText(1, withoutAccessKey(t(ViewerText::Search)));
    m_search->retranslate(m_captions);
    m_note->retranslate(m_captions);
    // The caption folder named "fa" turns the whole window right to left; every other folder gives
    // left to right.
    const bool rightToLeft = m_captions.folder() == QLatin1String("fa");
    setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
}

void ViewerWindow::setNavigationVisible(bool visible) {
    m_files->setVisible(visible);
    // The splitter handle hides together with the left side, so no handle is left standing beside
    // nothing.
    if (QWidget* handle = m_split->handle(1))
        handle->setVisible(visible);
}

void ViewerWindow::setMainMenuVisible(bool visible) {
    menuBar()->setVisible(visible);
}

void ViewerWindow::setStatusBarVisible(bool visible) {
    statusBar()->setVisible(visible);
}

bool ViewerWindow::hasFile() const {
    // A base object alone is not enough; it must also report itself open.
    return m_kb && m_kb->isOpen();
}

qint64 ViewerWindow::shownNoteId() const {
    // 0 means no note is shown, which the export and print commands check.
    return m_right->currentWidget() == m_note ? m_note->noteId() : 0;
}

void ViewerWindow::showError(const QString& caption, const QString& message) {
    inDialog([&] { QMessageBox::critical(this, caption, message); });
}

std::optional<QString> ViewerWindow::askPassword() {
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("PasswordDialog"));
    dialog.setWindowTitle(windowTitle());
    auto* field = new QLineEdit(&dialog);
    field->setObjectName(QStringLiteral("PasswordField"));
    field->setEchoMode(QLineEdit::Password);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* ok =
        buttons->addButton(withoutAccessKey(m_captions.text(ViewerText::Ok)), QDialogButtonBox::AcceptRole);
    QPushButton* cancel =
        buttons->addButton(withoutAccessKey(m_captions.text(ViewerText::Cancel)), QDialogButtonBox::RejectRole);
    auto* layout = new QFormLayout(&dialog);
    layout->addRow(withoutAccessKey(m_captions.text(ViewerText::Password)) + u':', field);
    layout->addRow(buttons);
    // Enter presses OK while there is a password, else Cancel.
    const auto follow = [ok, cancel, field] {
        ok->setEnabled(!field->text().isEmpty());
        ok->setDefault(ok->isEnabled());
        cancel->setDefault(!ok->isEnabled());
    };
    // Called once so that the empty field starts with OK disabled and Cancel as the default.
    follow();
    QObject::connect(field, &QLineEdit::textChanged, &dialog, follow);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // A dialog accepted with an empty field still counts as no password.
    if (inDialog([&] { return dialog.exec(); }) != QDialog::Accepted || field->text().isEmpty())
        return std::nullopt;
    return field->text();
}

void ViewerWindow::closeFile() {
    // The views let go of the base before the NodeStore and the base itself go, since both are
    // built on it.
    m_firstLevelId = 0;
    m_firstLevelName.clear();
    m_pendingAnchor.clear();
    m_note->clear();
    m_note->setKnowledgeBase(nullptr);
    m_search->setKnowledgeBase(nullptr);
    m_model->reset(nullptr, 0, {});
    m_nodeList->clear();
    m_right->setCurrentWidget(m_nodeList);
    m_store.reset();
    if (m_kb) {
        // A failing close is reported, but the base is released anyway, so the window keeps no
        // half-closed file.
        if (Status closed = m_kb->CloseKnowledgeBase(); !closed)
            showError(windowTitle(), i18n::errorText(closed.error()));
        m_kb.reset();
    }
    statusBar()->clearMessage();
    updateCommands();
}

bool ViewerWindow::loadFile(const QString& path, qint64 firstLevelId, const QString& firstLevelName) {
    // The old file is closed first, so a failed load leaves the window with no file rather than
    // the old one.
    closeFile();
    m_firstLevelId = firstLevelId;
    m_firstLevelName = firstLevelName;
    // A connection of its own for every load: viewers never share one, not even on one file.
    auto kb = std::make_unique<KnowledgeBase>();
    OpenPrompts prompts;
    // The open may ask for a password, and the dialog belongs to this window.
    prompts.askPassword = [this](const QString&) { return askPassword(); };
    const Status opened = kb->OpenKnowledgeBaseForViewing(path, prompts);
    if (!opened) {
        m_firstLevelId = 0;
        m_firstLevelName.clear();
        const Error& error = opened.error();
        // A silent error ends the load without a message.
        if (error.isSilent())
            return false;
        const QString caption = QFileInfo(path).fileName();
        // A damaged file gets the viewer's own Damaged caption; other errors get their general
        // text.
        if (error.code == Damaged)
            showError(caption, m_captions.text(ViewerText::Damaged));
        else
            showError(caption, i18n::errorText(error));
        return false;
    }
    m_kb = std::move(kb);
    // The store and both panels are wired to the new base only after a successful open.
    m_store = std::make_unique<NodeStore>(*m_kb);
    m_note->setKnowledgeBase(m_kb.get());
    m_search->setKnowledgeBase(m_kb.get());
    statusBar()->showMessage(QDir::toNativeSeparators(path));
    rebuildTree();
    return true;
}

void ViewerWindow::setFirstLevel(qint64 firstLevelId, const QString& firstLevelName) {
    m_firstLevelId = firstLevelId;
    m_firstLevelName = firstLevelName;
    // Without a file only the values change, and loadFile sets its own, so they matter only until
    // then.
    if (!hasFile())
        return;
    m_note->clear();
    m_right->setCurrentWidget(m_nodeList);
    m_nodeList->clear();
    statusBar()->clearMessage();
    rebuildTree();
}

void ViewerWindow::rebuildTree() {
    // Without a host caption, the file's name without its last suffix is the title; for example,
    // "/data/notes.v2.kvr" gives "notes.v2".
    const QString title = m_firstLevelName.isEmpty() ? QFileInfo(m_kb->path()).completeBaseName() : m_firstLevelName;
    m_model->reset(m_store.get(), m_firstLevelId, title);
    // The root item's own level is read at once, so the first level is listed without the user
    // opening it.
    m_model->fetchMore(m_model->rootIndex());  // the first level is shown open
    m_tree->expand(m_model->rootIndex());
    updateCommands();
}

void ViewerWindow::showDocument(qint64 target) {
    if (!hasFile())
        return;
    m_tree->selectionModel()->clearSelection();
    // Repainting is held off while the walk below expands many levels.
    m_tree->setUpdatesEnabled(false);
    // The chain from the target up to the first level (without it), or up to the top.
    QList<qint64> chain{target};
    qint64 current = target;
    // Example: with first level 3 and target 42 in folder 7, whose parent is 3, the chain is [42,
    // 7]. With the whole file shown, the walk goes on until a node has no row.
    while (chain.size() < maxChainLength) {
        auto row = m_store->node(current);
        if (!row)
            break;
        const qint64 parent = row->parentId;
        // The walk stops at the first level only when the tree is rooted below the top, and the
        // first level itself is not put in the chain.
        if (m_firstLevelId != RootNodeId && parent == m_firstLevelId)
            break;
        chain.append(parent);
        current = parent;
    }
    // Down again from the root item (or its first child when rooted below the top).
    QModelIndex node = m_model->rootIndex();
    if (m_firstLevelId != RootNodeId) {
        m_model->fetchMore(node);
        node = m_model->index(0, 0, node);
    }
    QModelIndex found;
    // The chain is walked from its top end down. At each level, chain[i] is looked for among
    // node's siblings from node's row on; that node is then read and opened, and node moves to its
    // first child. In the example, 7 is found among the first level's rows and opened, and 42 is
    // then found among 7's rows.
    for (qsizetype i = chain.size() - 1; i >= 0 && node.isValid(); --i) {
        QModelIndex match;
        for (int row = node.row(); row < m_model->rowCount(node.parent()); ++row) {
            const QModelIndex sibling = m_model->index(row, 0, node.parent());
            if (ViewerTreeModel::idOf(sibling) == chain[i]) {
                match = sibling;
                break;
            }
        }
        // An id missing at its level ends the walk with nothing found, for example a node outside
        // the shown first level.
        if (!match.isValid())
            break;
        if (chain[i] == target) {
            found = match;
            break;
        }
        m_model->fetchMore(match);
        m_tree->expand(match);
        node = m_model->index(0, 0, match);
    }
    m_tree->setUpdatesEnabled(true);
    if (!found.isValid())
        return;
    m_tree->setCurrentIndex(found);
    m_tree->scrollTo(found, QAbstractItemView::PositionAtCenter);
    m_tree->selectionModel()->select(found, QItemSelectionModel::ClearAndSelect);
    // Focusing the note shown already keeps it, and only its anchor is applied.
    if (ViewerTreeModel::kindOf(found) == NodeKind::Document && m_note->noteId() == target &&
        m_right->currentWidget() == m_note)
        showNoteOf(target);
}

void ViewerWindow::nodeFocused(const QModelIndex& index) {
    if (!index.isValid() || !hasFile())
        return;
    const qint64 id = ViewerTreeModel::idOf(index);
    // Document nodes show a note; every other kind, the root item included, shows the list of its
    // children.
    if (ViewerTreeModel::kindOf(index) == NodeKind::Document)
        showNoteOf(id);
    else
        showFolderList(id);
}

void ViewerWindow::showNoteOf(qint64 id) {
    // The same note, already shown, is not reloaded; only the commands and the pending anchor are
    // handled.
    if (m_note->noteId() != id || m_right->currentWidget() != m_note) {
        const Status shown = m_note->showNote(id);
        if (!shown) {
            if (shown.error().code == NotFound) {
                // A note with no row falls back to the list, and the message names the id in place
                // of the caption's "%s"; id 42 puts "42" there.
                m_right->setCurrentWidget(m_nodeList);
                updateCommands();
                showError(windowTitle(),
                          m_captions.text(ViewerText::IdNotFound).replace(QStringLiteral("%s"), QString::number(id)));
                return;
            }
            // Any other error is reported, but the panel is still shown, with whatever showNote
            // left in it.
            showError(windowTitle(), m_captions.text(ViewerText::LoadError));
        }
        const QList<QAction*> zooms = m_zoomGroup->actions();
        // The zoom menu checks the level the panel reports.
        for (QAction* item : zooms)
            item->setChecked(item->data().toInt() == m_note->zoom());
        m_right->setCurrentWidget(m_note);
        statusBar()->showMessage(noteTitle(id));
    }
    updateCommands();
    // The pending anchor applies once, to the note reached through a link, and is then dropped.
    if (!m_pendingAnchor.isEmpty()) {
        m_note->goToAnchor(m_pendingAnchor);  // a missing anchor is passed over
        m_pendingAnchor.clear();
    }
}

void ViewerWindow::showFolderList(qint64 parentId) {
    // The note panel is emptied whenever a folder's list takes over the right side.
    m_note->clear();
    m_nodeList->clear();
    // A failed read leaves the list empty.
    if (auto children = m_store->children(parentId)) {
        for (const NodeRecord& child : *children) {
            auto* item = new QListWidgetItem(treeicons::forNode(child.kind, false), child.name, m_nodeList);
            item->setData(idRole, child.id);
        }
    }
    m_right->setCurrentWidget(m_nodeList);
    statusBar()->showMessage(noteTitle(parentId));
    updateCommands();
}

QString ViewerWindow::noteTitle(qint64 id) const {
    // The first level's title is the root item's caption: the host's name for it, or the file
    // name.
    if (id == m_firstLevelId)
        return m_model->rootIndex().data().toString();
    // Without a store, or for an id with no row, the title is empty.
    auto row = m_store ? m_store->node(id) : Result<NodeRecord>(makeError(NotFound, QString()));
    return row ? row->name : QString();
}

void ViewerWindow::updateCommands() {
    // Export, print and search need a note on the right; a folder list disables them.
    const bool noteShown = hasFile() && m_right->currentWidget() == m_note;
    m_export->setEnabled(noteShown);
    m_print->setEnabled(noteShown);
    m_searchAction->setEnabled(noteShown);
}

void ViewerWindow::followLink(const QString& target) {
    using editor::LinkTargetKind;
    const editor::LinkTarget link = editor::parseLinkTarget(target);
    switch (link.kind) {
        case LinkTargetKind::Anchor:
            m_note->goToAnchor(link.anchor);  // a missing anchor is passed over
            return;
        case LinkTargetKind::Node:
            // A node link without an id, or with a negative one, is passed over.
            if (!link.id || *link.id < 0)
                return;
            // Set before showDocument so that showNoteOf applies the anchor to the note it
            // reaches. A link without an anchor clears any earlier one.
            m_pendingAnchor = link.hasAnchor ? link.anchor : QString();
            showDocument(*link.id);
            return;
        case LinkTargetKind::Attachment:
            // An attachment link without an id is passed over.
            if (link.id)
                saveAttachment(*link.id);
            return;
        case LinkTargetKind::Web:
        case LinkTargetKind::Mail:
        case LinkTargetKind::File: {
            // What the system makes of it is its own affair: a failure is passed over.
            const QUrl url = link.kind == LinkTargetKind::File ? QUrl::fromLocalFile(link.address)
                                                               : QUrl(link.address, QUrl::TolerantMode);
            QDesktopServices::openUrl(url);
            return;
        }
        case LinkTargetKind::Inert:
            return;
    }
}

void ViewerWindow::saveAttachment(qint64 attachId) {
    AttachStore attachments(*m_kb);
    auto record = attachments.GetAttach(attachId);
    // A failed read, an unknown id or a folder offers no save dialog.
    if (!record || !*record || (*record)->isFolder())
        return;
    const QString path = inDialog([&] {
        return QFileDialog::getSaveFileName(this, withoutAccessKey(m_captions.text(ViewerText::SaveAttachment)),
                                            (*record)->name);
    });
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    if (Status saved = attachments.SaveAttachToFile(attachId, path, true); !saved)
        showError(QFileInfo(path).fileName(), i18n::errorText(saved.error()));
}

void ViewerWindow::searchHitChosen(const ViewerSearchHitChoice& choice) {
    showDocument(choice.id);
    // The find bar opens only when the hit's note is actually shown and the search covered texts;
    // a titles-only hit just shows the node.
    if (!choice.titlesOnly && m_note->noteId() == choice.id && m_right->currentWidget() == m_note)
        m_note->findFirst(choice.text, choice.matchCase, choice.wholeWords);
}

void ViewerWindow::openFileCommand() {
    const QString path = inDialog([this] {
        QFileDialog dialog(this, withoutAccessKey(m_captions.text(ViewerText::Open)));
        dialog.setNameFilter(QStringLiteral("Kelvora (*.kvr)"));
        dialog.setDefaultSuffix(QStringLiteral("kvr"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        // An empty path stands for a cancelled or empty choice.
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                       : QString();
    });
    if (path.isEmpty())
        return;
    // A file opened from the menu shows the whole tree under its own name, then goes to the top
    // node.
    if (loadFile(path, RootNodeId, QString()))
        showDocument(RootNodeId);
}

void ViewerWindow::exportCommand() {
    const qint64 id = shownNoteId();
    if (id == 0)
        return;
    QString title = noteTitle(id);
    QString proposed = title;
    // Path and wildcard characters are removed from the proposed file name; for example, "A/B: C?"
    // gives "AB C".
    proposed.remove(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")));
    const QString path = inDialog([&] {
        return QFileDialog::getSaveFileName(this, title, proposed + QStringLiteral(".pdf"),
                                            QStringLiteral("PDF (*.pdf)"));
    });
    if (path.isEmpty())
        return;
    // The note's title names the PDF document, and write errors are reported under the file's
    // name.
    if (Status written = m_note->exportPdf(path, title); !written)
        showError(QFileInfo(path).fileName(), i18n::errorText(written.error()));
}

void ViewerWindow::printCommand() {
    const qint64 id = shownNoteId();
    // Printing needs a shown note; 0 means there is none.
    if (id != 0)
        inDialog([&] { m_note->print(noteTitle(id)); });
}

void ViewerWindow::infoCommand() {
    inDialog([this] {
        QMessageBox box(this);
        box.setWindowTitle(withoutAccessKey(m_captions.text(ViewerText::Info)));
        box.setText(QStringLiteral("KVR Viewer\n2.0.0.0"));
        box.setIconPixmap(treeicons::forNode(NodeKind::Root, false).pixmap(32, 32));
        // The box is closed with the Close caption.
        box.addButton(withoutAccessKey(m_captions.text(ViewerText::Close)), QMessageBox::AcceptRole);
        box.exec();
    });
}

void ViewerWindow::closeEvent(QCloseEvent* event) {
    // A dialog of this viewer is open: it is answered first.
    if (isInDialog()) {
        event->ignore();
        return;
    }
    // The file is closed before the event is accepted, and the window then deletes itself through
    // WA_DeleteOnClose.
    closeFile();
    event->accept();
}

}  // namespace kv::viewerlib
