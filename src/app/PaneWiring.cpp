#include "app/PaneWiring.h"

#include "app/MainWindow.h"
#include "app/StatusPanels.h"
#include "editor/DefaultFontDialog.h"
#include "editor/EditActions.h"
#include "editor/EditForm.h"
#include "editor/StyleActions.h"
#include "editor/page/PageActions.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "store/KnowledgeBase.h"
#include "store/MaintenanceActions.h"
#include "store/NewPasswordDialog.h"
#include "store/ProgressForm.h"
#include "store/SizeText.h"
#include "tree/TreePanel.h"

#include <QAction>
#include <QComboBox>
#include <QFontComboBox>
#include <QMenu>
#include <QToolBar>

namespace kv {
PaneWiring::PaneWiring(MainWindow& window) : QObject(&window), m_window(window) {
    KnowledgeBase& kb = window.knowledgeBase();
    m_tree = new TreePanel(kb);
    m_edit = new editor::EditForm(kb);
    window.setFilePanelWidget(m_tree);
    window.setEditPanelWidget(m_edit);
    wireTree();
    wireEditor();
    wireMaintenance();

    connect(&window, &MainWindow::knowledgeBaseOpened, this, [this] { afterOpen(); });
    connect(&window, &MainWindow::nodeRequested, this, [this](const QString& id) {
        bool isNumber = false;
        const qint64 node = id.toLongLong(&isNumber);
        if (isNumber)
            m_tree->GoToNode(node);
    });
    connect(&window, &MainWindow::aboutToCloseKnowledgeBase, this, [this] {
        m_edit->ShowNoNote();
        m_edit->SaveEditorPreferences();
    });
    connect(&window, &MainWindow::knowledgeBaseClosed, this, [this] {
        m_tree->ClearTree();
        m_maintenance->updateStates();
        m_tree->updateActions();
    });
    window.setFocusedNodeProvider([this] { return m_tree->focusedNodeText(); });
    window.setLeaveNoteGuard([this] { return m_edit->mayLeaveNote(); });
}

void PaneWiring::wireTree() {
    QMenu* structure = m_window.menu(MenuId::Structure);
    for (QAction* action : m_tree->treeActions()) {
        if (action)
            structure->addAction(action);
        else
            structure->addSeparator();
    }
    connect(m_tree, &TreePanel::noteSelected, m_edit, &editor::EditForm::ShowNote);
    connect(m_tree, &TreePanel::noNoteSelected, m_edit, &editor::EditForm::ShowNoNote);
    connect(m_tree, &TreePanel::statusTextChanged, this,
            [this](const QString& text) { m_window.setPanelText(StatusPanel::NodeId, text); });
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
    m_window.menu(MenuId::Edit)->addActions(m_edit->editActions());
    m_window.menu(MenuId::View)->addActions(m_edit->viewActions());
    m_window.menu(MenuId::Insert)->addActions(m_edit->insertActions());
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

    // The font boxes, the zoom box and the page-format box live in a tool bar above the panes.
    auto* formatBar = m_window.addToolBar(i18n::own(i18n::OwnText::Toolbar));
    formatBar->setObjectName(QStringLiteral("FormatToolBar"));
    formatBar->setMovable(false);
    formatBar->addWidget(m_edit->styleActions()->styleBox());
    formatBar->addWidget(m_edit->actions()->fontNameBox());
    formatBar->addWidget(m_edit->actions()->fontSizeBox());
    formatBar->addSeparator();
    formatBar->addWidget(m_edit->pageActions()->zoomBox());
    formatBar->addWidget(m_edit->pageActions()->pageFormatBox());
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, formatBar,
            [formatBar] { formatBar->setWindowTitle(i18n::own(i18n::OwnText::Toolbar)); });
}

void PaneWiring::wireMaintenance() {
    QWidget* owner = &m_window;
    m_maintenance = new MaintenanceActions(
        m_window.knowledgeBase(), owner,
        [owner](const QString& title) -> std::unique_ptr<Progress> { return ProgressForm::create(owner, title); },
        [owner] { return NewPasswordDialog::ask(owner); });
    QMenu* file = m_window.menu(MenuId::File);
    QAction* anchor = m_window.fileMaintenanceAnchor();
    file->insertActions(anchor, {m_maintenance->readOnlyAction(), m_maintenance->passwordAction(),
                                 m_maintenance->optimizeAction(), m_maintenance->repairAction()});

    connect(m_maintenance, &MaintenanceActions::aboutToClose, this, [this] {
        m_focusBeforeMaintenance = m_tree->FocusedNodeId();
        m_edit->ShowNoNote();
        m_edit->SaveEditorPreferences();
    });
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
        m_window.setPanelText(StatusPanel::Size, i18n::asTitle(i18n::text("shell.size")) + QStringLiteral(": ") +
                                                     SizeText(before, QLocale()) + QStringLiteral(" \u2192 ") +
                                                     SizeText(after, QLocale()));
    });
    // The editor saves pending changes while the file is still writable.
    connect(m_maintenance, &MaintenanceActions::aboutToSwitchReadOnly, this, [this](bool readOnly) {
        if (readOnly)
            m_edit->SetEditorReadOnly(true);
    });
    connect(m_maintenance, &MaintenanceActions::readOnlyChanged, this, [this](bool readOnly) {
        m_edit->SetEditorReadOnly(readOnly);
        m_tree->updateActions();
        m_window.setPanelText(StatusPanel::State, readOnly ? i18n::own(i18n::OwnText::ReadOnly) : QString());
    });
}

void PaneWiring::afterOpen() {
    // The stored focus first; a node named on the command line follows through nodeRequested.
    m_tree->afterOpen();
    m_edit->SetEditorReadOnly(m_window.knowledgeBase().isReadOnly());
    m_edit->LoadEditorPreferences();
    m_maintenance->updateStates();
}

void PaneWiring::refreshFilePanels() {
    KnowledgeBase& kb = m_window.knowledgeBase();
    if (kb.isOpen())
        m_window.setPanelText(StatusPanel::Size, i18n::asTitle(i18n::text("shell.size")) + QStringLiteral(": ") +
                                                     SizeText(kb.fileSize(), QLocale()));
}

}  // namespace kv
