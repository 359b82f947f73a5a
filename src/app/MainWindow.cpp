/*
 * Assembles the main window from actions, menus, pane layout, status panels, file commands and the
 * language menu, plus a tray icon where the platform offers one. It then connects their signals
 * and restores the stored bounds. The file commands do the opening and closing, and the window
 * answers their signals by retitling itself, passing on node requests and closing on request.
 * Start-up work waits for the first show and then runs once from the event loop. Closing is
 * refused during a progress form or modal dialog, when the note guard says no, or when the
 * knowledge base will not close; otherwise the application quits.
 */
#include "app/MainWindow.h"

#include "app/AboutBox.h"
#include "app/FileAssociationCommand.h"
#include "app/FileCommands.h"
#include "app/InstanceChannel.h"
#include "app/MainActions.h"
#include "app/MainLayout.h"
#include "app/RecentFiles.h"
#include "app/StatusPanels.h"
#include "app/TrayIcon.h"
#include "i18n/LanguageMenu.h"
#include "i18n/MenuTextWindow.h"
#include "i18n/Translator.h"
#include "store/ProgressForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

namespace kv {

// Off by default; QT_LOGGING_RULES="kelvora.handover=true" shows each received hand-over.
Q_LOGGING_CATEGORY(lcHandOver, "kelvora.handover", QtWarningMsg)

MainWindow::MainWindow() {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Kelvora"));
    m_actions = new MainActions(this);
    addAction(m_actions->show);
    m_menus = new MainMenus(menuBar(), *m_actions, this);
    m_layout = new MainLayout(this);
    m_status = new StatusPanels(statusBar());
    m_files = new FileCommands(this, *m_status, this);
    new i18n::LanguageMenu(menu(MenuId::Language), this);
    if (TrayIcon::isAvailable())
        m_tray = new TrayIcon(*m_actions, m_menus->menu(MenuId::Tools), this);
    // Without a tray the option cannot be turned on, and updateTray treats it as off.
    m_actions->trayIcon->setEnabled(m_tray != nullptr);

    connectCommands();
    // restore runs before the window is first shown, so the window opens with its stored bounds.
    m_layout->restore();
    // updateTray only shows the window itself once m_startupPending is false.
    updateTray();
}

MainWindow::~MainWindow() = default;

void MainWindow::connectCommands() {
    MainActions& a = *m_actions;
    connect(a.newFile, &QAction::triggered, m_files, &FileCommands::newFile);
    connect(a.open, &QAction::triggered, m_files, &FileCommands::openFile);
    connect(a.samples, &QAction::triggered, m_files, &FileCommands::openSamples);
    new FileAssociationCommand(a.fileExt, m_menus->menu(MenuId::File), this);
    connect(a.exit, &QAction::triggered, this, &QWidget::close);
    connect(a.clearRecent, &QAction::triggered, this, [] { recent::clear(); });
    connect(a.show, &QAction::triggered, this, &MainWindow::showAndActivate);
    connect(a.trayIcon, &QAction::toggled, this, &MainWindow::updateTray);
    connect(a.info, &QAction::triggered, this, &MainWindow::showAbout);
    connect(a.homepage, &QAction::triggered, this, [] { QDesktopServices::openUrl(QUrl(AboutBox::homepageUrl())); });
    connect(m_menus, &MainMenus::recentChosen, m_files, &FileCommands::openByName);

    connect(m_files, &FileCommands::opened, this, &MainWindow::knowledgeBaseOpened);
    connect(m_files, &FileCommands::aboutToClose, this, &MainWindow::aboutToCloseKnowledgeBase);
    connect(m_files, &FileCommands::closed, this, &MainWindow::knowledgeBaseClosed);
    connect(m_files, &FileCommands::nodeRequested, this, &MainWindow::nodeRequested);
    // Queued, so close runs after the file command that asked for it has returned.
    connect(m_files, &FileCommands::exitRequested, this, &QWidget::close, Qt::QueuedConnection);
    connect(m_files, &FileCommands::titleChanged, this, [this](const QString& title) {
        setWindowTitle(title);
        // The display name is cleared so that the title just set is shown as it is.
        QApplication::setApplicationDisplayName(QString());
        if (m_tray)
            m_tray->setToolTip(title);
    });
    connect(&m_files->channel(), &InstanceChannel::handOverReceived, this, [this](qint64 nodeId) {
        qCInfo(lcHandOver, "hand-over received: node %lld", static_cast<long long>(nodeId));
        showAndActivate();
        // Node id 0 only brings the window forward; any other id is passed on as text through
        // nodeRequested.
        if (nodeId != 0)
            emit nodeRequested(QString::number(nodeId));
    });
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, &MainWindow::retranslate);
}

void MainWindow::retranslate() {
    m_actions->retranslate();
    m_menus->retranslate();
    // Emitted after actions and menus have their new texts, so listeners see them already changed.
    emit retranslated();
}

void MainWindow::setFilePanelWidget(QWidget* widget) {
    m_layout->setPaneWidget(PaneId::File, widget);
}
void MainWindow::setEditPanelWidget(QWidget* widget) {
    m_layout->setPaneWidget(PaneId::Edit, widget);
}
void MainWindow::setAttachPanelWidget(QWidget* widget) {
    m_layout->setPaneWidget(PaneId::Attach, widget);
}
QWidget* MainWindow::filePanel() const {
    return m_layout->pane(PaneId::File);
}
QWidget* MainWindow::editPanel() const {
    return m_layout->pane(PaneId::Edit);
}
QWidget* MainWindow::attachPanel() const {
    return m_layout->pane(PaneId::Attach);
}

QMenu* MainWindow::trayMenu() const {
    return m_tray ? m_tray->menu() : nullptr;
}

QMenu* MainWindow::menu(MenuId id) const {
    return m_menus->menu(id);
}
QMenu* MainWindow::recentMenu() const {
    return m_menus->recentMenu();
}
QAction* MainWindow::fileMaintenanceAnchor() const {
    return m_menus->maintenanceAnchor();
}

void MainWindow::setPanelText(int index, const QString& text) {
    m_status->setText(index, text);
}
QString MainWindow::panelText(int index) const {
    return m_status->text(index);
}

KnowledgeBase& MainWindow::knowledgeBase() const {
    return m_files->knowledgeBase();
}
bool MainWindow::OpenKnowledgeBase(const QString& path, const QString& nodeId) {
    return m_files->OpenKnowledgeBase(path, nodeId);
}
bool MainWindow::CloseKnowledgeBase() {
    return m_files->CloseKnowledgeBase();
}
void MainWindow::openByName(const QString& path) {
    m_files->openByName(path);
}

void MainWindow::setFocusedNodeProvider(std::function<QString()> provider) {
    m_files->focusedNodeId = std::move(provider);
}

void MainWindow::setLeaveNoteGuard(std::function<bool()> guard) {
    // The guard is kept here for closeEvent and also handed to the file commands. It is copied
    // first because the move empties the parameter.
    m_leaveNoteGuard = guard;
    m_files->canLeaveNote = std::move(guard);
}

void MainWindow::showAndActivate() {
    // The minimized flag is cleared first, so raising and activating act on a restored window.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void MainWindow::updateTray() {
    // The icon shows only when there is a tray and the option is checked.
    const bool on = m_tray && m_actions->trayIcon->isChecked();
    if (m_tray)
        m_tray->setVisible(on);
    // When the icon goes away while the window is hidden, the window is shown, so the program is
    // not left running with nothing visible. The exception is while start-up is still pending.
    if (!on && !isVisible() && !m_startupPending)
        showAndActivate();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A zero timer defers start-up until the show has finished and control is back in the event
    // loop.
    if (m_startupPending)
        QTimer::singleShot(0, this, &MainWindow::runStartup);
}

void MainWindow::runStartup() {
    // Guards against a second queued call when the window is shown again before the first call
    // ran.
    if (!m_startupPending)
        return;
    m_startupPending = false;
    m_status->clearDocumentPanels();
    m_files->runDeferredStartup(m_arguments);
    qCInfo(lcHandOver, "start-up done: %s", knowledgeBase().isOpen() ? "file open" : "no file");
    emit startupFinished();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Minimised with the tray icon on: the window leaves the task bar for the tray.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && m_tray && m_tray->isVisible() &&
        !m_startupPending)
        QTimer::singleShot(0, this, &QWidget::hide);
}

void MainWindow::showAbout() {
    // With Ctrl held, the menu-text window is opened over all menus in MenuId order instead of the
    // About box.
    if (QApplication::keyboardModifiers() & Qt::ControlModifier) {
        QList<QMenu*> menus;
        for (int i = 0; i < menuCount; ++i)
            menus.append(menu(static_cast<MenuId>(i)));
        i18n::MenuTextWindow window(menus, this);
        window.exec();
        return;
    }
    AboutBox box(this);
    box.exec();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Refused while a long operation or a modal dialog runs.
    if (ProgressForm::isShown() || QApplication::activeModalWidget()) {
        event->ignore();
        return;
    }
    // A guard that returns false keeps the window open. Without a guard, or with no file open,
    // this step passes.
    if (knowledgeBase().isOpen() && m_leaveNoteGuard && !m_leaveNoteGuard()) {
        event->ignore();
        return;
    }
    // The layout is stored before the close attempt, so it is written even when closing the
    // knowledge base is then refused.
    m_layout->store();
    // A refused close of the knowledge base keeps the window and the application running.
    if (!m_files->CloseKnowledgeBase()) {
        event->ignore();
        return;
    }
    if (m_tray)
        m_tray->setVisible(false);
    event->accept();
    // With the tray icon the application would stay alive without visible windows.
    QApplication::quit();
}

}  // namespace kv
