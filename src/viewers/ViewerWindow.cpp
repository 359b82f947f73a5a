/*
 * Hosts the viewer tabs in a main window: a tab bar above a stacked widget, where tab i and
 * m_viewers[i] are the same viewer, and an EmptyViewer fills the stack when no tab is open.
 * Viewers are made by factories registered per ViewerKind. OpenInViewer reuses a tab that already
 * shows the same document, or else creates, loads and selects a new one. The window is also the
 * ViewerHost: attachment reads and writes go through an AttachStore over the knowledge base, its
 * questions and dialogs can be replaced through setPrompts, and the window placement is kept in
 * the settings section "ViewForm".
 */
#include "viewers/ViewerWindow.h"

#include "attachments/AttachStore.h"
#include "common/SettingsStore.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "store/KnowledgeBase.h"
#include "store/ProgressForm.h"
#include "viewers/PictureViewer.h"
#include "viewers/RichTextViewer.h"
#include "viewers/TextViewer.h"
#include "viewers/ZipViewer.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTabBar>
#include <QVBoxLayout>

namespace kv {
namespace {

const QString section = QStringLiteral("ViewForm");

// The folder of the last opened or exported file, or else the desktop.
QString initialDir() {
    return settings::ReadString(QStringLiteral("Settings"), QStringLiteral("InitialDir"),
                                QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

// Shared by every window in the process; each ViewForm copies its entries when it is built.
QHash<int, ViewForm::Factory>& sharedFactories() {
    static QHash<int, ViewForm::Factory> factories;
    return factories;
}

}  // namespace

ViewForm::ViewForm(KnowledgeBase& kb, QWidget* parent)
    : QMainWindow(parent), m_kb(kb), m_store(std::make_unique<AttachStore>(kb)) {
    setObjectName(QStringLiteral("ViewForm"));
    setAcceptDrops(true);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("TabControl"));
    m_tabs->setTabsClosable(true);
    m_tabs->setMovable(false);
    m_tabs->setExpanding(false);
    m_tabs->setElideMode(Qt::ElideRight);
    m_tabs->setDocumentMode(true);
    m_tabs->setIconSize(QSize(16, 16));
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 70px; max-width: 222px; }"));
    m_stack = new QStackedWidget(this);
    // The empty viewer lives in the stack but never in m_viewers, so it has no tab.
    m_empty = new EmptyViewer(*this, m_stack);
    m_stack->addWidget(m_empty);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tabs);
    layout->addWidget(m_stack, 1);
    setCentralWidget(central);
    // Hidden until the first viewer opens; showTab shows the bar whenever m_viewers is not empty.
    m_tabs->hide();

    connect(m_tabs, &QTabBar::currentChanged, this, &ViewForm::showTab);
    // An index without a viewer gives nullptr, which closeViewer ignores.
    connect(m_tabs, &QTabBar::tabCloseRequested, this, [this](int index) { closeViewer(m_viewers.value(index)); });
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, &ViewForm::retranslate);

    // The viewers this program has; the one line per kind.
    registerViewer(ViewerKind::PlainText, [](ViewerHost& host, const ViewerDocument& document, QWidget* parent) {
        return new TextViewer(host, document, parent);
    });
    registerViewer(ViewerKind::Picture, [](ViewerHost& host, const ViewerDocument& document, QWidget* parent) {
        return new PictureViewer(host, document, parent);
    });
    registerViewer(ViewerKind::RichText, [](ViewerHost& host, const ViewerDocument& document, QWidget* parent) {
        return new RichTextViewer(host, document, parent);
    });
    registerViewer(ViewerKind::Zip, [](ViewerHost& host, const ViewerDocument& document, QWidget* parent) {
        return new ZipViewer(host, document, parent);
    });
    registerViewer(ViewerKind::Rar, [](ViewerHost& host, const ViewerDocument& document, QWidget* parent) {
        return new ArchiveViewer(host, document, parent);
    });
    // Shared factories are registered after the built-in ones, so for the same kind QHash::insert
    // lets them replace the built-in viewer.
    for (auto it = sharedFactories().cbegin(); it != sharedFactories().cend(); ++it)
        registerViewer(ViewerKind(it.key()), it.value());

    retranslate();
    applyMenus(m_empty);
    restorePlacement();
}

ViewForm::~ViewForm() {
    storePlacement();
    // No tab bar signal reaches this window while its viewers are deleted.
    m_tabs->disconnect(this);
    for (Viewer* viewer : m_viewers)
        delete viewer;
    m_viewers.clear();
}

void ViewForm::setPrompts(const ViewerPrompts& prompts) {
    // Each member replaces the current prompt only when it is set; an empty member keeps the
    // prompt already there.
    if (prompts.askSaveChanges)
        m_prompts.askSaveChanges = prompts.askSaveChanges;
    if (prompts.chooseOpenFile)
        m_prompts.chooseOpenFile = prompts.chooseOpenFile;
    if (prompts.chooseExportPath)
        m_prompts.chooseExportPath = prompts.chooseExportPath;
    if (prompts.showError)
        m_prompts.showError = prompts.showError;
}

void ViewForm::registerViewerForAll(ViewerKind kind, Factory factory) {
    // Takes effect for windows built afterwards; existing windows keep their own factories.
    sharedFactories().insert(int(kind), std::move(factory));
}

void ViewForm::registerViewer(ViewerKind kind, Factory factory) {
    m_factories.insert(int(kind), std::move(factory));
    // The mark goes into the process-wide ViewerKinds, so offeredKind counts this kind for every
    // caller from now on.
    ViewerKinds::instance().setViewerRegistered(kind, true);
}

bool ViewForm::HasBuiltInViewer(const QString& name) const {
    const ViewerKind kind = ViewerKinds::instance().offeredKind(name);
    // Both checks are needed because the registration mark is global while factories belong to
    // each window.
    return kind != ViewerKind::None && m_factories.contains(int(kind));
}

int ViewForm::viewerCount() const {
    return int(m_viewers.size());
}

Viewer* ViewForm::viewerAt(int index) const {
    // An index out of range, including -1, gives nullptr.
    return m_viewers.value(index);
}

Viewer* ViewForm::currentViewer() const {
    return m_viewers.value(m_tabs->currentIndex());
}

Viewer* ViewForm::OpenInViewer(std::optional<AttachId> attachment, const QString& displayName, const QString& path) {
    for (int i = 0; i < m_viewers.size(); ++i) {
        const ViewerDocument& shown = m_viewers[i]->document();
        // Attachments match by id. A disk file matches by QFileInfo equality and never matches an
        // attachment tab.
        const bool same = attachment ? shown.attachment == attachment
                                     : (!shown.attachment && QFileInfo(shown.path) == QFileInfo(path));
        if (same) {
            m_tabs->setCurrentIndex(i);
            return m_viewers[i];
        }
    }
    const ViewerKind kind = ViewerKinds::instance().offeredKind(displayName);
    // No viewer serves this name; the caller decides what to do with nullptr.
    if (kind == ViewerKind::None || !m_factories.contains(int(kind)))
        return nullptr;
    // An attachment document carries no path; the host reaches it by its id.
    ViewerDocument document{attachment, attachment ? QString() : path, displayName};
    Viewer* viewer = m_factories.value(int(kind))(*this, document, m_stack);
    m_stack->addWidget(viewer);
    // Set before load, so the Save state worked out during load already reflects read-only.
    if (attachment)
        viewer->setAttachmentsReadOnly(m_attachmentsReadOnly);
    // A load failure stays in the tab as its message.
    (void)viewer->load();
    // The tab text gets a leading "*" while Save is enabled, so "notes.txt" becomes "*notes.txt".
    // The index is looked up each time because closing earlier tabs shifts it.
    connect(viewer, &Viewer::saveStateChanged, this, [this, viewer] {
        const int index = int(m_viewers.indexOf(viewer));
        if (index >= 0)
            m_tabs->setTabText(
                index, (viewer->saveEnabled() ? QStringLiteral("*") : QString()) + viewer->document().displayName);
    });
    m_viewers.append(viewer);
    QIcon icon = m_iconFor ? m_iconFor(displayName) : QIcon();
    if (icon.isNull())
        icon = QFileIconProvider().icon(QFileIconProvider::File);
    // Blocks currentChanged while the tab is added and selected, so showTab runs once below, with
    // the viewer already in m_viewers.
    const QSignalBlocker quiet(m_tabs);
    const int index = m_tabs->addTab(icon, displayName);
    // -1 marks a disk file in the tab data.
    m_tabs->setTabData(index, attachment ? QVariant(*attachment) : QVariant(qint64(-1)));
    m_tabs->setTabToolTip(index, attachment ? displayName : path);
    m_tabs->setCurrentIndex(index);
    showTab(index);
    return viewer;
}

void ViewForm::showTab(int index) {
    Viewer* viewer = m_viewers.value(index);
    m_tabs->setVisible(!m_viewers.isEmpty());
    // A missing viewer, such as index -1 after the last tab closes, brings back the empty viewer,
    // its menus and the plain title.
    if (!viewer) {
        m_stack->setCurrentWidget(m_empty);
        applyMenus(m_empty);
        setWindowTitle(i18n::own(i18n::OwnText::FileViewer));
        return;
    }
    m_stack->setCurrentWidget(viewer);
    applyMenus(viewer);
    viewer->giveFocus();
    setWindowTitle(viewer->document().displayName + QStringLiteral(" - ") + i18n::own(i18n::OwnText::FileViewer));
}

void ViewForm::applyMenus(Viewer* viewer) {
    // The menus belong to the viewer; the bar only shows them.
    QMenuBar* bar = menuBar();
    bar->clear();
    for (QMenu* menu : viewer->menus())
        bar->addMenu(menu);
}

void ViewForm::closeViewer(Viewer* viewer) {
    const int index = int(m_viewers.indexOf(viewer));
    // The empty viewer's Close closes the whole window; any other unknown viewer is ignored.
    if (index < 0) {
        if (viewer == m_empty)
            close();
        return;
    }
    // Asked while the viewer is still in its tab, so a save still works.
    viewer->aboutToClose();
    // Removed from m_viewers before removeTab, whose currentChanged runs showTab, which then must
    // not find this viewer.
    m_viewers.removeAt(index);
    m_stack->removeWidget(viewer);
    // The bar may still show this viewer's menus; clearing it before deletion stops the bar from
    // holding them.
    menuBar()->clear();
    m_tabs->removeTab(index);
    // Deferred because the close may come from this viewer's own Close action, which is still
    // running.
    viewer->deleteLater();
    showTab(m_tabs->currentIndex());
}

void ViewForm::CloseAttachmentViewers() {
    const int remembered = m_tabs->currentIndex();
    // i advances only past disk files. Closing an attachment removes it, so the next viewer moves
    // into slot i.
    for (int i = 0; i < m_viewers.size();) {
        Viewer* viewer = m_viewers[i];
        if (!viewer->isAttachment()) {
            ++i;
            continue;
        }
        // The user sees which document asks.
        if (viewer->saveEnabled())
            m_tabs->setCurrentIndex(i);
        closeViewer(viewer);
    }
    // With more than one viewer left, the earlier index is restored but clamped: a remembered 3
    // with two viewers left selects index 1.
    if (m_viewers.size() > 1)
        m_tabs->setCurrentIndex(std::min(remembered, int(m_viewers.size()) - 1));
    showTab(m_tabs->currentIndex());
}

void ViewForm::SetViewersReadOnly(bool readOnly) {
    // Viewers with changes may still save while they are asked.
    if (!readOnly)
        m_attachmentsReadOnly = false;
    // When switching to read-only, the flag keeps its earlier value during this loop. When
    // switching back, it was cleared first, so each viewer's updateSave already sees attachments
    // as writable.
    for (Viewer* viewer : m_viewers)
        viewer->setAttachmentsReadOnly(readOnly);
    m_attachmentsReadOnly = readOnly;
}

void ViewForm::OpenFileInViewer() {
    const QString path = m_prompts.chooseOpenFile
                             ? m_prompts.chooseOpenFile()
                             : QFileDialog::getOpenFileName(this, i18n::asTitle(i18n::cmd(63)), initialDir());
    if (path.isEmpty())
        return;
    // The folder is remembered even if no viewer takes the file.
    settings::WriteString(QStringLiteral("Settings"), QStringLiteral("InitialDir"), QFileInfo(path).absolutePath());
    if (!OpenInViewer(std::nullopt, QFileInfo(path).fileName(), QFileInfo(path).absoluteFilePath()))
        showError(makeError(Unsupported, i18n::text("viewers.noViewer").arg(QFileInfo(path).fileName())));
}

void ViewForm::showAndRaise() {
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void ViewForm::closeEvent(QCloseEvent* event) {
    // Closing hides the window; attachment tabs close, disk files stay until the program ends.
    CloseAttachmentViewers();
    storePlacement();
    event->accept();
}

void ViewForm::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void ViewForm::dropEvent(QDropEvent* event) {
    for (const QUrl& url : event->mimeData()->urls()) {
        const QFileInfo file(url.toLocalFile());
        // Remote URLs and folders are skipped. A file without a viewer is skipped without a
        // message.
        if (url.isLocalFile() && file.isFile())
            OpenInViewer(std::nullopt, file.fileName(), file.absoluteFilePath());
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ViewForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
}

void ViewForm::retranslate() {
    m_empty->retranslate();
    for (Viewer* viewer : m_viewers)
        viewer->retranslate();
    // Also refreshes the window title in the new language.
    showTab(m_tabs->currentIndex());
}

Result<QByteArray> ViewForm::readAttachment(AttachId id, const QString& displayName) {
    if (!m_kb.isOpen())
        return makeError(Failed, i18n::text("viewers.notOpen"));
    auto rec = m_store->GetAttach(id);
    if (!rec)
        return rec.error();
    // A missing record or a folder has no data to show.
    if (!*rec || (*rec)->isFolder())
        return makeError(NotFound, i18n::text("attachments.notAFile"));
    std::unique_ptr<ProgressForm> progress;
    // The progress form appears only while the window is visible; otherwise the store gets
    // nullptr.
    if (isVisible())
        progress = ProgressForm::create(this, i18n::asTitle(i18n::own(i18n::OwnText::OpenInternal)));
    m_store->setProgress(progress.get());
    if (progress)
        progress->startItem(displayName);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const Status read = m_store->ReadAttachData(id, buffer);
    // Detached before the progress form is destroyed on return.
    m_store->setProgress(nullptr);
    if (!read)
        return read.error();
    return bytes;
}

Status ViewForm::replaceAttachment(AttachId id, const QString& displayName, const QByteArray& bytes) {
    if (!attachmentsWritable())
        return makeError(ReadOnlyFile, i18n::text("attachments.readOnly"));
    auto rec = m_store->GetAttach(id);
    if (!rec)
        return rec.error();
    if (!*rec || (*rec)->isFolder())
        return makeError(NotFound, i18n::text("attachments.notAFile"));
    // QBuffer needs a non-const byte array, so the content is copied.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    std::unique_ptr<ProgressForm> progress;
    if (isVisible())
        progress = ProgressForm::create(this, i18n::asTitle(i18n::own(i18n::OwnText::SaveChangesHint)));
    m_store->setProgress(progress.get());
    const Status replaced = m_store->ReplaceAttachData(id, displayName, buffer);
    m_store->setProgress(nullptr);
    return replaced;
}

bool ViewForm::attachmentsWritable() const {
    return m_kb.isOpen() && !m_kb.isReadOnly() && !m_attachmentsReadOnly;
}

bool ViewForm::askSaveChanges(const QString& displayName) {
    if (m_prompts.askSaveChanges)
        return m_prompts.askSaveChanges(displayName);
    // The name appears in double quotes inside the question.
    const QString question = i18n::text("viewers.askSave").arg(QLatin1Char('"') + displayName + QLatin1Char('"'));
    return QMessageBox::question(this, QGuiApplication::applicationDisplayName(), question,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QString ViewForm::chooseExportPath(const QString& displayName) {
    if (m_prompts.chooseExportPath)
        return m_prompts.chooseExportPath(displayName);
    QFileDialog dialog(this, i18n::asTitle(i18n::cmd(69)), QDir(initialDir()).filePath(displayName));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A typed name without an extension gets the document's: exporting "report.txt" as "copy"
    // writes "copy.txt".
    dialog.setDefaultSuffix(QFileInfo(displayName).suffix());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString path = dialog.selectedFiles().first();
    settings::WriteString(QStringLiteral("Settings"), QStringLiteral("InitialDir"), QFileInfo(path).absolutePath());
    return path;
}

void ViewForm::showError(const Error& error) {
    if (error.isSilent())
        return;
    if (m_prompts.showError) {
        m_prompts.showError(error);
        return;
    }
    QMessageBox::critical(this, QGuiApplication::applicationDisplayName(), error.message);
}

void ViewForm::restorePlacement() {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // A stored Left value means a placement was saved before. Otherwise the window is centred at
    // 60% of the area.
    if (!settings::ReadString(section, QStringLiteral("Left"), QString()).isEmpty()) {
        int left = settings::ReadInteger(section, QStringLiteral("Left"), 0);
        int top = settings::ReadInteger(section, QStringLiteral("Top"), 0);
        const int width = settings::ReadInteger(section, QStringLiteral("Width"), area.width() * 60 / 100);
        const int height = settings::ReadInteger(section, QStringLiteral("Height"), area.height() * 60 / 100);
        // An edge beyond the screen pulls the window back onto it.
        if (left >= area.width())
            left = area.width() - width;
        if (top >= area.height())
            top = area.height() - height;
        setGeometry(left, top, width, height);
        if (settings::ReadInteger(section, QStringLiteral("WindowState"), 0) == 2)
            setWindowState(Qt::WindowMaximized);
        return;
    }
    // The division comes first: on 1920 x 1080 this gives 380, 200, 1140 and 600.
    setGeometry(area.width() / 100 * 20, area.height() / 100 * 20, area.width() / 100 * 60, area.height() / 100 * 60);
}

void ViewForm::storePlacement() const {
    const Qt::WindowStates state = windowState();
    // Bounds are stored only for a normal window, so a maximized window keeps its last normal
    // bounds.
    if (!(state & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
        const QRect bounds = geometry();
        settings::WriteInteger(section, QStringLiteral("Left"), bounds.left());
        settings::WriteInteger(section, QStringLiteral("Top"), bounds.top());
        settings::WriteInteger(section, QStringLiteral("Width"), bounds.width());
        settings::WriteInteger(section, QStringLiteral("Height"), bounds.height());
    }
    // 2 means maximized and 0 any other state; restorePlacement maximizes only on 2.
    settings::WriteInteger(section, QStringLiteral("WindowState"), (state & Qt::WindowMaximized) ? 2 : 0);
}

}  // namespace kv
