/*
 * Builds the tree, editor and attachment panes and the file viewer over the window's knowledge
 * base, places the panes in the window, then wires them to each other, to the menus, the status
 * panels and the window's open and close signals. Order matters: wireUndo needs the attachment
 * pane already placed, wireEditor uses the undo router that wireUndo made, and the search command
 * and exchange wiring use the maintenance actions. The state shared between handlers is one undo
 * stack for tree and attachment edits, a pending search hit awaiting its note, and the focus saved
 * across a maintenance reopen.
 */
#include "app/PaneWiring.h"

#include "app/ActionDescriptions.h"
#include "app/EditUndoRouter.h"
#include "app/ExchangeWiring.h"
#include "app/MainWindow.h"
#include "app/MenuExtView.h"
#include "app/SearchCommand.h"
#include "app/StatusPanels.h"
#include "app/ToolWiring.h"
#include "app/toolbars/ToolBarArea.h"
#include "app/toolbars/ToolBars.h"
#include "attachments/AttachIconCache.h"
#include "attachments/AttachPanel.h"
#include "attachments/AttachStore.h"
#include "attachments/DelTempFileForm.h"
#include "editor/DefaultFontDialog.h"
#include "editor/EditActions.h"
#include "editor/EditForm.h"
#include "editor/StyleActions.h"
#include "editor/find/FindBar.h"
#include "editor/page/PageActions.h"
#include "editor/view/NoteEditor.h"
#include "exchange/NoteExportCommand.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "spelling/SpellingActions.h"
#include "store/KnowledgeBase.h"
#include "store/MaintenanceActions.h"
#include "store/NewPasswordDialog.h"
#include "store/ProgressForm.h"
#include "store/SizeText.h"
#include "store/StoreLog.h"
#include "tools/NodeInfoForm.h"
#include "tools/StatForm.h"
#include "tree/NodeStore.h"
#include "tree/TreeModel.h"
#include "tree/TreePanel.h"
#include "viewers/ViewerWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontComboBox>
#include <QMenu>
#include <QToolBar>
#include <QUndoStack>

#include <utility>

namespace kv {
// The wiring object is a child of the window, so it lives as long as the window does; the viewer
// is owned here through m_viewer.
PaneWiring::PaneWiring(MainWindow& window) : QObject(&window), m_window(window) {
    KnowledgeBase& kb = window.knowledgeBase();
    m_tree = new TreePanel(kb);
    m_edit = new editor::EditForm(kb);
    m_attach = new AttachForm(kb);
    m_viewer = std::make_unique<ViewForm>(kb);
    // The panes are created without a parent; these calls give them to the window, and the
    // attachment pane must be in place before wireUndo reads attachPanel().
    window.setFilePanelWidget(m_tree);
    window.setEditPanelWidget(m_edit);
    window.setAttachPanelWidget(m_attach);
    wireUndo();
    wireTree();
    wireEditor();
    wireMaintenance();
    wireAttachments();
    // Created after wireMaintenance because its close and reopen slots are tied to m_maintenance
    // on the next lines.
    m_search = new SearchCommand(window, *m_tree, *m_attach);
    connect(m_maintenance, &MaintenanceActions::aboutToClose, m_search, &SearchCommand::beforeClose);
    connect(m_maintenance, &MaintenanceActions::reopened, m_search, &SearchCommand::afterOpen);
    wireSearchHits();
    wireExchange(window, *m_tree, *m_maintenance);
    wireToolBars();
    wireTools(window, *this);

    connect(&window, &MainWindow::knowledgeBaseOpened, this, [this] { afterOpen(); });
    // Only a numeric id moves the tree; "0" goes to node 0, while text such as "12a" fails the
    // conversion and is ignored.
    connect(&window, &MainWindow::nodeRequested, this, [this](const QString& id) {
        bool isNumber = false;
        const qint64 node = id.toLongLong(&isNumber);
        if (isNumber)
            m_tree->GoToNode(node);
    });
    // Runs while the file is still open: the editor unloads its note before its preferences are
    // saved, and the undo stack is cleared before the close, because clearing purges data that
    // deletes kept in the file.
    connect(&window, &MainWindow::aboutToCloseKnowledgeBase, this, [this] {
        m_edit->ShowNoNote();
        m_edit->SaveEditorPreferences();
        clearUndo();
        m_attach->StopDropping();
        m_viewer->CloseAttachmentViewers();
    });
    // After the close only the tree is emptied and the commands refreshed; the editor and
    // attachments were reset in the close handler above.
    connect(&window, &MainWindow::knowledgeBaseClosed, this, [this] {
        m_tree->ClearTree();
        m_maintenance->updateStates();
        m_tree->updateActions();
    });
    // The window stores the returned text as FocusID when it closes the file.
    window.setFocusedNodeProvider([this] { return m_tree->focusedNodeText(); });
    window.setLeaveNoteGuard([this] { return m_edit->mayLeaveNote(); });
    // Last, when every command of the window exists.
    QList<QMenu*> trayMenu;
    // Only a desktop with a tray adds its menu to the described menus.
    if (QMenu* tray = window.trayMenu())
        trayMenu << tray;
    new ActionDescriptions(window, trayMenu);
}

PaneWiring::~PaneWiring() = default;

void PaneWiring::wireTree() {
    QMenu* structure = m_window.menu(MenuId::Structure);
    // A null entry in the tree's action list stands for a separator.
    for (QAction* action : m_tree->treeActions()) {
        if (action)
            structure->addAction(action);
        else
            structure->addSeparator();
    }
    // Selecting a note feeds both the editor and the attachment list; with no note selected, the
    // attachment list is shown for note 0.
    connect(m_tree, &TreePanel::noteSelected, m_edit, &editor::EditForm::ShowNote);
    connect(m_tree, &TreePanel::noNoteSelected, m_edit, &editor::EditForm::ShowNoNote);
    connect(m_tree, &TreePanel::noteSelected, this, &PaneWiring::showNoteAttachments);
    connect(m_tree, &TreePanel::noNoteSelected, this, [this] { m_attach->ShowNoteAttachments(0); });
    connect(m_tree, &TreePanel::statusTextChanged, this,
            [this](const QString& text) { m_window.setPanelText(StatusPanel::NodeId, text); });
    // Any change of the tree rewrites the size panel, since the file may have grown or shrunk.
    connect(m_tree, &TreePanel::treeChanged, this, &PaneWiring::refreshFilePanels);
}

void PaneWiring::wireEditor() {
    // A cancelled save question keeps the old note: the tree moves back to it.
    connect(m_edit, &editor::EditForm::nodeRequested, m_tree, &TreePanel::GoToNode);
    connect(m_edit, &editor::EditForm::statusTextChanged, this,
            [this](const QString& text) { m_window.setPanelText(StatusPanel::State, text); });
    connect(m_edit, &editor::EditForm::caretStatusChanged, this,
            [this](const QString& page, const QString& line, const QString& column) {
                m_window.setPanelText(StatusPanel::Page, page);
                m_window.setPanelText(StatusPanel::Line, line);
                m_window.setPanelText(StatusPanel::Column, column);
            });
    QMenu* document = m_window.menu(MenuId::Document);
    document->addAction(m_edit->saveAction());
    document->addAction(m_edit->askSaveAction());
    document->addSeparator();
    document->addActions(m_edit->documentPageActions());
    document->addAction((new exchange::NoteExportCommand(*m_edit, m_window.knowledgeBase(), &m_window))->action());
    // Undo and Redo of the Edit menu act on the focused pane, the editor's own among them.
    QMenu* edit = m_window.menu(MenuId::Edit);
    // The editor's own Undo and Redo, found by object name, are swapped for the router's actions;
    // every other edit action goes into the menu unchanged.
    for (QAction* action : m_edit->editActions()) {
        if (action->objectName() == QLatin1String("Action_undo"))
            action = m_undoRouter->undoAction();
        else if (action->objectName() == QLatin1String("Action_redo"))
            action = m_undoRouter->redoAction();
        edit->addAction(action);
    }
    edit->addActions(m_edit->findActions());
    edit->addAction(m_edit->objectPropertiesAction());
    wireLinks();
    m_window.menu(MenuId::View)->addActions(m_edit->viewActions());
    m_window.menu(MenuId::Insert)->addActions(m_edit->insertActions());
    m_window.menu(MenuId::Insert)->addActions(m_edit->linkActions());
    m_window.menu(MenuId::Insert)->addAction(m_edit->insertPictureAction());
    m_edit->styleActions()->attachMenu(m_window.menu(MenuId::Style));
    QMenu* format = m_window.menu(MenuId::Format);
    format->addActions(m_edit->formatActions());
    // The default font of new notes is the user's, not the note's.
    auto* defaultFont = new QAction(i18n::own(i18n::OwnText::DefaultFont), this);
    defaultFont->setObjectName(QStringLiteral("ActionDefaultFont"));
    connect(defaultFont, &QAction::triggered, this, [this] { editor::ChooseDefaultFont(&m_window); });
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, defaultFont,
            [defaultFont] { defaultFont->setText(i18n::own(i18n::OwnText::DefaultFont)); });
    format->addSeparator();
    format->addAction(defaultFont);
    m_window.menu(MenuId::Paragraph)->addActions(m_edit->paragraphActions());
    m_window.menu(MenuId::Table)->addActions(m_edit->tableActions());
    // Spelling and the thesaurus open the Tools menu.
    QMenu* tools = m_window.menu(MenuId::Tools);
    // On an empty Tools menu value(0) gives null, and the insert calls with a null anchor append,
    // so the spelling actions come first followed by a separator.
    QAction* firstTool = tools->actions().value(0);
    tools->insertActions(firstTool, m_edit->spellingActions()->actions());
    tools->insertSeparator(firstTool);
}

void PaneWiring::wireLinks() {
    // A followed link to a note or an attachment that is gone says so and changes nothing.
    connect(m_edit, &editor::EditForm::nodeLinkFollowed, this, [this](qint64 id) {
        // A missing note clears the editor's pending anchor and only writes the state panel; the
        // tree's focus stays where it is.
        if (!NodeStore(m_window.knowledgeBase()).node(id)) {
            m_edit->setPendingAnchor({});
            m_window.setPanelText(StatusPanel::State, i18n::text("links.noSuchNote"));
            return;
        }
        m_tree->GoToNode(id);
    });
    connect(m_edit, &editor::EditForm::attachmentLinkFollowed, this, [this](qint64 id) {
        // A failed lookup and a lookup that finds no record are both treated as a missing
        // attachment.
        const Result<std::optional<GetAttachRec>> record = AttachStore(m_window.knowledgeBase()).GetAttach(id);
        if (!record || !record->has_value()) {
            m_window.setPanelText(StatusPanel::State, i18n::text("links.noSuchAttachment"));
            return;
        }
        m_attach->OpenAttachment(id, (*record)->name, (*record)->isFolder());
    });
}

void PaneWiring::wireMaintenance() {
    QWidget* owner = &m_window;
    // The maintenance commands get factories rather than dialogs, so each progress window and
    // password prompt is made, parented to the window, only when a command needs it.
    m_maintenance = new MaintenanceActions(
        m_window.knowledgeBase(), owner,
        [owner](const QString& title) -> std::unique_ptr<Progress> { return ProgressForm::create(owner, title); },
        [owner] { return NewPasswordDialog::ask(owner); });
    QMenu* file = m_window.menu(MenuId::File);
    QAction* anchor = m_window.fileMaintenanceAnchor();
    // Inserted before the anchor in this order: Read-only, Password, Optimize, Repair.
    file->insertActions(anchor, {m_maintenance->readOnlyAction(), m_maintenance->passwordAction(),
                                 m_maintenance->optimizeAction(), m_maintenance->repairAction()});

    // Undo is cleared first while the file is still open, and the focused node is remembered so
    // the reopened tree can return to it.
    connect(m_maintenance, &MaintenanceActions::aboutToClose, this, [this] {
        clearUndo();
        m_focusBeforeMaintenance = m_tree->FocusedNodeId();
        m_attach->ShowNoteAttachments(0);
        m_viewer->CloseAttachmentViewers();
        m_edit->ShowNoNote();
        m_edit->SaveEditorPreferences();
    });
    // The saved focus is reset in both branches, so a later reopen never reuses a stale node; a
    // failed reopen leaves an empty tree.
    connect(m_maintenance, &MaintenanceActions::reopened, this, [this] {
        if (m_window.knowledgeBase().isOpen()) {
            m_tree->afterOpen(m_focusBeforeMaintenance);
            m_edit->LoadEditorPreferences();
        } else {
            m_tree->ClearTree();
        }
        m_focusBeforeMaintenance.reset();
        refreshFilePanels();
    });
    // The result of Optimize stays in the size panel until the size changes again.
    connect(m_maintenance, &MaintenanceActions::optimized, this, [this](qint64 before, qint64 after) {
        // The panel reads "Size: before → after" and is overwritten by the next refreshFilePanels
        // call.
        m_window.setPanelText(StatusPanel::Size, i18n::asTitle(i18n::text("shell.size")) + QStringLiteral(": ") +
                                                     SizeText(before, QLocale()) + QStringLiteral(" \u2192 ") +
                                                     SizeText(after, QLocale()));
    });
    // The editor saves pending changes while the file is still writable.
    connect(m_maintenance, &MaintenanceActions::aboutToSwitchReadOnly, this, [this](bool readOnly) {
        // Only a switch to read-only locks the editor and clears undo here, before the change; the
        // switch back to writable updates the panes in readOnlyChanged.
        if (readOnly) {
            m_edit->SetEditorReadOnly(true);
            clearUndo();  // while the file still takes the purge of what deletes kept
        }
        // Viewers with changes ask to save while saving is still possible.
        m_viewer->SetViewersReadOnly(readOnly);
    });
    // After the switch every pane, the tree commands and the undo router follow the new state, and
    // the state panel shows the read-only text or is emptied.
    connect(m_maintenance, &MaintenanceActions::readOnlyChanged, this, [this](bool readOnly) {
        m_edit->SetEditorReadOnly(readOnly);
        m_attach->SetPanelReadOnly(readOnly);
        m_viewer->SetViewersReadOnly(readOnly);
        m_tree->updateActions();
        m_undoRouter->update();
        m_window.setPanelText(StatusPanel::State, readOnly ? i18n::own(i18n::OwnText::ReadOnly) : QString());
    });
}

void PaneWiring::wireUndo() {
    KnowledgeBase& kb = m_window.knowledgeBase();
    // One stack, owned by this object, holds the tree's commands and, below, the attachment
    // panel's commands.
    m_undoStack = new QUndoStack(this);
    m_tree->setUndoStack(m_undoStack);
    QAction* editorUndo = nullptr;
    QAction* editorRedo = nullptr;
    // If the editor has no action with one of these names, the pointer stays null when it is
    // passed to the router.
    for (QAction* action : m_edit->editActions()) {
        if (action->objectName() == QLatin1String("Action_undo"))
            editorUndo = action;
        else if (action->objectName() == QLatin1String("Action_redo"))
            editorRedo = action;
    }
    // The router's step commands are allowed only while the file is open and writable.
    m_undoRouter = new EditUndoRouter(
        *m_undoStack, editorUndo, editorRedo, m_edit, [&kb] { return kb.isOpen() && !kb.isReadOnly(); }, this);
    // The attachment pane's edits are stack commands too, whatever panel it holds.
    m_undoRouter->addStackPane(m_tree);
    m_undoRouter->addStackPane(m_window.attachPanel());
    // An undone or redone step changes the file like the edit did.
    connect(m_undoStack, &QUndoStack::indexChanged, this, [this] {
        refreshFilePanels();
        m_tree->updateActions();
    });
    // The attachment panel's edits go onto the stack; an undone or redone one is shown by
    // listing the note's attachments again (the tree follows its own steps).
    m_attach->edits().setUndoStack(m_undoStack);
    // A step that acted on the shared stack may have changed the attachments, so the attachment
    // list is loaded again; a step taken in the editor does not reload it.
    for (QAction* step : {m_undoRouter->undoAction(), m_undoRouter->redoAction()}) {
        connect(step, &QAction::triggered, this, [this] {
            if (m_undoRouter->actsOnStack())
                m_attach->reloadNote();
        });
    }
}

// Called from the close and maintenance handlers before the file is closed.
void PaneWiring::clearUndo() {
    // The commands purge what deletes kept for them: the file must still be open here.
    m_undoStack->clear();
}

void PaneWiring::wireAttachments() {
    ViewForm* viewer = m_viewer.get();
    // The cache is shared with the provider lambda, which keeps it alive as long as the viewer
    // holds the provider.
    auto icons = std::make_shared<AttachIconCache>();
    viewer->setIconProvider([icons](const QString& name) { return icons->iconForName(name); });
    // The second hook raises the viewer only when opening the file in it succeeded.
    m_attach->setViewerHooks([viewer](const QString& name) { return viewer->HasBuiltInViewer(name); },
                             [viewer](AttachId id, const QString& name) {
                                 if (viewer->OpenInViewer(id, name, QString()))
                                     viewer->showAndRaise();
                             });
    connect(m_attach, &AttachForm::attachmentsChanged, this, &PaneWiring::refreshFilePanels);
    // Rows dragged from the panel onto a note of the tree go to that note.
    m_tree->model()->setAttachDropHandler(
        [this](const QMimeData* data, qint64 note, bool copy) { return m_attach->dropOnNote(data, note, copy); });

    // The Attachments menu: the panel's list commands instead of what stood there so far.
    QMenu* menu = m_window.menu(MenuId::Attachments);
    // actions() returns a copy of the list, so removing entries does not disturb this loop; every
    // entry already in the menu goes, and null list entries become separators.
    for (QAction* placeholder : menu->actions())
        menu->removeAction(placeholder);
    for (QAction* action : m_attach->listActions()) {
        if (action)
            menu->addAction(action);
        else
            menu->addSeparator();
    }
    // Tools > File Viewer.
    auto* showViewer = new QAction(i18n::own(i18n::OwnText::FileViewer), this);
    showViewer->setObjectName(QStringLiteral("ActionFileViewer"));
    showViewer->setStatusTip(i18n::text("viewers.fileViewerHint"));
    connect(showViewer, &QAction::triggered, viewer, &ViewForm::showAndRaise);
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, showViewer, [showViewer] {
        showViewer->setText(i18n::own(i18n::OwnText::FileViewer));
        showViewer->setStatusTip(i18n::text("viewers.fileViewerHint"));
    });
    QMenu* tools = m_window.menu(MenuId::Tools);
    // Only the first disabled entry whose text equals the File Viewer caption in the current
    // language is replaced; without such an entry the new command is not put into the Tools menu.
    for (QAction* entry : tools->actions()) {
        if (!entry->isEnabled() && entry->text() == i18n::own(i18n::OwnText::FileViewer)) {
            tools->insertAction(entry, showViewer);
            tools->removeAction(entry);
            break;
        }
    }
    // Copies made for other programs go when the program ends.
    connect(qApp, &QCoreApplication::aboutToQuit, this,
            [this] { DelTempFileForm::CleanUpRunFolder(&m_window, m_attach->tempFiles()); });
}

void PaneWiring::wireSearchHits() {
    // A hit of the search window is sought in its note with the find bar, from the top, once the
    // note's text is in place (a large note arrives in the background).
    connect(m_search, &SearchCommand::hitOpened, this,
            [this](qint64 id, const QString& text, bool caseSensitive, bool wholeWords) {
                // A newer hit replaces an older one; if its note is already shown and fully
                // loaded, the search runs now, and otherwise noteLoaded triggers it.
                m_pendingHit = {id, text, caseSensitive, wholeWords};
                if (m_edit->currentNoteId() == id && !m_edit->isLoadingNote())
                    seekPendingHit(id);
            });
    connect(m_edit, &editor::EditForm::noteLoaded, this, &PaneWiring::seekPendingHit);
}

void PaneWiring::seekPendingHit(qint64 loaded) {
    // The pending hit is taken out before the check, so it is sought at most once; if another note
    // finishes loading first (say 5 while the hit is for 7), the hit is dropped.
    const PendingHit hit = std::exchange(m_pendingHit, {});
    if (hit.note != 0 && hit.note == loaded)
        m_edit->findBar()->findDown(hit.text, {hit.matchCase, hit.wholeWords});
}

void PaneWiring::showNoteAttachments(qint64 note) {
    // The name shown with the attachments is the tree's display text; a note not in the model
    // gives an invalid index and an empty name.
    const QModelIndex index = m_tree->model()->indexOfId(note);
    m_attach->ShowNoteAttachments(note, index.data(Qt::DisplayRole).toString());
}

void PaneWiring::wireToolBars() {
    // Statistics of the note in the editor, after Print in the Document menu.
    QAction* statistics = makeStatisticsAction(&m_window, [this] { return m_edit->editor()->document(); });
    QMenu* document = m_window.menu(MenuId::Document);
    const QList<QAction*> documentActions = document->actions();
    // The command goes right after Action_print; when Print is last, value(i + 1, nullptr) gives
    // null and the insert appends.
    for (qsizetype i = 0; i < documentActions.size(); ++i)
        if (documentActions[i]->objectName() == QLatin1String("Action_print"))
            document->insertAction(documentActions.value(i + 1, nullptr), statistics);
    // Without a Print command, Statistics ends the Document menu.
    if (!document->actions().contains(statistics))
        document->addAction(statistics);
    // The properties of the node in focus, last in the Structure menu.
    QAction* nodeInfo = makeNodeInfoAction(&m_window, m_window.knowledgeBase(), *m_tree);
    m_window.menu(MenuId::Structure)->addAction(nodeInfo);
    // The boxes sit on the tool bars; the Open, Paste and Auto Spelling buttons drop down menus of
    // their own (recent files; the paste forms; the dictionaries).
    const QHash<QString, QWidget*> boxes{{QStringLiteral("PageFormatCmb"), m_edit->pageActions()->pageFormatBox()},
                                         {QStringLiteral("ZoomModeCmb"), m_edit->pageActions()->zoomBox()},
                                         {QStringLiteral("StyleCmb"), m_edit->styleActions()->styleBox()},
                                         {QStringLiteral("FontNameCmb"), m_edit->actions()->fontNameBox()},
                                         {QStringLiteral("FontSizeCmb"), m_edit->actions()->fontSizeBox()}};
    auto* paste = new QMenu(&m_window);
    // Every editor action whose name starts with Action_paste becomes an entry of the Paste
    // button's menu.
    for (QAction* action : m_edit->editActions())
        if (action->objectName().startsWith(QLatin1String("Action_paste")))
            paste->addAction(action);
    m_toolBars =
        new toolbars::ToolBars(m_window, boxes,
                               {{QStringLiteral("ToolButton7"), m_window.recentMenu()},
                                {QStringLiteral("ToolButton27"), paste},
                                {QStringLiteral("ToolButton150"), m_edit->spellingActions()->dictionaryMenu()}});
    // Besides the main menus, the extended view also draws the tool-bar area's context menu and,
    // when present, the tray menu.
    QList<QMenu*> extended{m_toolBars->area().contextMenu()};
    if (QMenu* tray = m_window.trayMenu())
        extended << tray;
    addMenuExtView(m_window, extended);
}

void PaneWiring::afterOpen() {
    // What a program that ended without closing the file left kept for undo goes first.
    KnowledgeBase& kb = m_window.knowledgeBase();
    // Leftovers are purged only in a writable file; a failed purge is logged and the open goes on.
    if (kb.isOpen() && !kb.isReadOnly()) {
        NodeStore nodes(kb);
        AttachStore attachments(kb);
        for (const Status& purged : {nodes.purgeAllParked(), attachments.purgeAllParkedAttachments()})
            if (!purged)
                qCWarning(storeLog) << "deleted items kept for undo stay in the file:" << purged.error().message;
    }
    // The stored focus first; a node named on the command line follows through nodeRequested.
    m_tree->afterOpen();
    m_edit->SetEditorReadOnly(m_window.knowledgeBase().isReadOnly());
    m_attach->SetPanelReadOnly(m_window.knowledgeBase().isReadOnly());
    m_viewer->SetViewersReadOnly(m_window.knowledgeBase().isReadOnly());
    m_edit->LoadEditorPreferences();
    m_maintenance->updateStates();
}

void PaneWiring::refreshFilePanels() {
    KnowledgeBase& kb = m_window.knowledgeBase();
    // With no file open the size panel keeps its text.
    if (kb.isOpen())
        m_window.setPanelText(StatusPanel::Size, i18n::asTitle(i18n::text("shell.size")) + QStringLiteral(": ") +
                                                     SizeText(kb.fileSize(), QLocale()));
}

}  // namespace kv
