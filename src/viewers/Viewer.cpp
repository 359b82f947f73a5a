/*
 * Builds the frame every viewer tab shares: a tool bar, a content slot and a status bar stacked
 * vertically, plus the Open, Save, Export, Close and Help commands that forward to the ViewerHost.
 * load() reads bytes from the host or the disk, hands them to the subclass's showBytes and records
 * m_loaded. save() and exportTo() take bytes back from contentBytes or exportBytes and write them
 * through the host or QSaveFile. saveEnabled() combines the loaded state, the subclass's modified
 * flag and the attachment read-only state, and updateSave() turns that into the Save action's
 * state and a saveStateChanged signal.
 */
#include "viewers/Viewer.h"

#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "viewers/ViewerActions.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QSaveFile>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace kv {
namespace {

// The largest file a viewer takes into memory.
constexpr qint64 kViewerByteLimit = 512LL * 1024 * 1024;

}  // namespace

Viewer::Viewer(ViewerHost& host, const ViewerDocument& document, QWidget* parent)
    : QWidget(parent), m_host(host), m_document(document) {
    m_toolBar = new QToolBar(this);
    m_toolBar->setIconSize(QSize(16, 16));
    // Not every command has an icon: all show their caption.
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_statusBar = new QStatusBar(this);
    m_statusBar->setSizeGripEnabled(false);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The order is tool bar, stretch, status bar; setContent later puts the content in place of
    // the stretch.
    m_layout->addWidget(m_toolBar);
    m_layout->addStretch(1);
    m_layout->addWidget(m_statusBar);

    m_open = new QAction(style()->standardIcon(QStyle::SP_DialogOpenButton), QString(), this);
    m_open->setObjectName(QStringLiteral("ActionOpen"));
    m_open->setShortcut(QKeySequence::Open);
    m_save = new QAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QString(), this);
    m_save->setObjectName(QStringLiteral("ActionSave"));
    m_save->setShortcut(QKeySequence::Save);
    m_export = new QAction(QString(), this);
    m_export->setObjectName(QStringLiteral("ActionExport"));
    m_close = new QAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QString(), this);
    m_close->setObjectName(QStringLiteral("ActionClose"));
    m_close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    m_help = new QAction(style()->standardIcon(QStyle::SP_DialogHelpButton), QString(), this);
    m_help->setObjectName(QStringLiteral("ActionHelp"));
    m_help->setShortcut(QKeySequence::HelpContents);
    // WidgetWithChildrenShortcut lets a shortcut fire only while this viewer or one of its
    // children has the focus. Adding each action to the viewer makes its shortcut work even when
    // no visible menu holds it.
    for (QAction* a : {m_open, m_save, m_export, m_close, m_help}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    connect(m_open, &QAction::triggered, this, [this] { m_host.openFileInViewer(); });
    connect(m_close, &QAction::triggered, this, [this] { m_host.closeViewer(this); });
    connect(m_help, &QAction::triggered, this, [this] { m_host.showHelp(); });
    // A failed save is reported through the host. While Save is disabled, save() returns success
    // without writing anything.
    connect(m_save, &QAction::triggered, this, [this] {
        if (Status saved = save(); !saved)
            m_host.showError(saved.error());
    });
    connect(m_export, &QAction::triggered, this, [this] {
        // An empty path means the choice was cancelled, and nothing is written.
        const QString path = m_host.chooseExportPath(m_document.displayName);
        if (path.isEmpty())
            return;
        if (Status written = exportTo(path); !written)
            m_host.showError(written.error());
    });

    m_fileMenu = new QMenu(this);
    m_fileMenu->setObjectName(QStringLiteral("FileMenu"));
    m_helpMenu = new QMenu(this);
    m_helpMenu->setObjectName(QStringLiteral("HelpMenu"));
    m_helpMenu->addAction(m_help);
    m_menus << m_fileMenu << m_helpMenu;
    m_toolBar->addAction(m_open);
    // A default ViewerDocument, which is what EmptyViewer passes, has neither a name nor an
    // attachment, so it gets no Save or Export.
    if (document.displayName.isEmpty() && !document.attachment) {
        // The empty viewer: File (Open, Close) and Help only.
        m_fileMenu->addAction(m_open);
        m_fileMenu->addSeparator();
        m_fileMenu->addAction(m_close);
        m_toolBar->addAction(m_close);
    } else {
        m_fileMenu->addAction(m_open);
        m_fileMenu->addAction(m_save);
        m_fileMenu->addAction(m_export);
        m_fileMenu->addSeparator();
        m_fileMenu->addAction(m_close);
        m_toolBar->addAction(m_save);
        m_toolBar->addSeparator();
    }
    // Save starts disabled; updateSave switches it on once loaded content is modified.
    m_save->setEnabled(false);
    // The qualified call sets only the texts of the commands this class owns.
    Viewer::retranslate();
}

void Viewer::setContent(QWidget* content) {
    if (m_content) {
        // The new widget takes the old one's place between the bars. The old widget is deleted
        // once control returns to the event loop.
        m_layout->replaceWidget(m_content, content);
        m_content->deleteLater();
    } else {
        // Index 1 lies between the tool bar and the stretch, so the stretch moves to index 2 and
        // is removed there.
        m_layout->insertWidget(1, content, 1);
        // The stretch kept the bars apart until now.
        delete m_layout->takeAt(2);
    }
    m_content = content;
}

void Viewer::addMenu(QMenu* menu) {
    // Help stays last. With [File, Help], adding Edit gives [File, Edit, Help], and a further menu
    // lands after Edit.
    m_menus.insert(m_menus.size() - 1, menu);
}

void Viewer::retranslate() {
    setActionTexts(m_open, i18n::cmd(63), i18n::text("viewers.openHint"));
    setActionTexts(m_save, i18n::text("editor.save"), i18n::own(i18n::OwnText::SaveChangesHint));
    setActionTexts(m_export, i18n::cmd(69), i18n::text("viewers.exportHint"));
    setActionTexts(m_close, i18n::cmd(301), i18n::own(i18n::OwnText::CloseWindowHint));
    setActionTexts(m_help, i18n::text("viewers.help"), i18n::own(i18n::OwnText::HelpHint));
    m_fileMenu->setTitle(i18n::cmd(13));
    m_helpMenu->setTitle(i18n::cmd(21));
}

void Viewer::giveFocus() {
    if (QWidget* target = focusTarget())
        target->setFocus();
}

Status Viewer::load() {
    // Starts as an empty byte array; each branch below replaces it with the content or an error.
    Result<QByteArray> bytes = QByteArray();
    if (m_document.attachment) {
        bytes = m_host.readAttachment(*m_document.attachment, m_document.displayName);
    } else {
        QFile file(m_document.path);
        if (!file.open(QIODevice::ReadOnly))
            bytes = makeError(Failed, m_document.path + QStringLiteral(": ") + file.errorString());
        else if (file.size() > kViewerByteLimit)
            bytes = makeError(Unsupported, i18n::text("viewers.tooLarge").arg(m_document.displayName));
        else
            bytes = file.readAll();
    }
    // A read error skips showBytes and is handled exactly like a failure to show the bytes.
    Status shown = bytes ? showBytes(*bytes) : Status(bytes.error());
    if (!shown) {
        // The message stands in the tab; the other tabs and the window stay.
        auto* message = new QLabel(shown.error().message, this);
        message->setObjectName(QStringLiteral("LoadError"));
        message->setAlignment(Qt::AlignCenter);
        message->setWordWrap(true);
        message->setMargin(24);
        setContent(message);
        // Leaving the viewer not loaded keeps saveEnabled false, so the error page can never be
        // saved.
        m_loaded = false;
        updateSave();
        return shown;
    }
    m_loaded = true;
    // Marks the freshly shown content as unchanged, so only later edits enable Save.
    setUnmodified();
    updateSave();
    return {};
}

bool Viewer::saveEnabled() const {
    if (!m_loaded || !isModified())
        return false;
    // A disk file needs only a change. An attachment also needs this viewer not to be read-only
    // and the host to accept writes.
    return !isAttachment() || (!m_readOnly && m_host.attachmentsWritable());
}

void Viewer::updateSave() {
    const bool enabled = saveEnabled();
    // The signal fires only when the state flips, not on every edit.
    if (m_save->isEnabled() != enabled) {
        m_save->setEnabled(enabled);
        emit saveStateChanged();
    }
}

Status Viewer::save() {
    // Having nothing to save counts as success.
    if (!saveEnabled())
        return {};
    m_save->setEnabled(false);
    auto bytes = contentBytes();
    Status written = bytes ? Status() : Status(bytes.error());
    if (written) {
        if (m_document.attachment) {
            written = m_host.replaceAttachment(*m_document.attachment, m_document.displayName, *bytes);
        } else {
            QSaveFile file(m_document.path);
            // QSaveFile replaces the target only on commit, so a failed write leaves the old file
            // in place.
            if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit())
                written = makeError(Failed, m_document.path + QStringLiteral(": ") + file.errorString());
        }
    }
    if (written)
        setUnmodified();
    // After a failure the changes are still unsaved.
    m_save->setEnabled(!written && saveEnabled());
    // Emitted every time because the action was switched off above, even when its final state
    // equals the starting one.
    emit saveStateChanged();
    return written;
}

Status Viewer::exportTo(const QString& path) {
    auto bytes = exportBytes(path);
    if (!bytes)
        return bytes.error();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit())
        return makeError(Failed, path + QStringLiteral(": ") + file.errorString());
    return {};
}

void Viewer::aboutToClose() {
    // Asks only when there is something to save. On No, or after a failed save has been reported,
    // the close goes on without writing.
    if (saveEnabled() && m_host.askSaveChanges(m_document.displayName)) {
        if (Status saved = save(); !saved)
            m_host.showError(saved.error());
    }
}

void Viewer::setAttachmentsReadOnly(bool readOnly) {
    if (!isAttachment())
        return;
    // The question comes before m_readOnly changes, because afterwards saveEnabled would be false
    // and the changes could no longer be written.
    if (readOnly && saveEnabled() && m_host.askSaveChanges(m_document.displayName)) {
        if (Status saved = save(); !saved)
            m_host.showError(saved.error());
    }
    m_readOnly = readOnly;
    updateSave();
}

EmptyViewer::EmptyViewer(ViewerHost& host, QWidget* parent) : Viewer(host, ViewerDocument{}, parent) {
    setObjectName(QStringLiteral("EmptyViewer"));
    auto* blank = new QWidget(this);
    // Fills with the palette's Base colour, so the empty tab shows a plain page.
    blank->setBackgroundRole(QPalette::Base);
    blank->setAutoFillBackground(true);
    setContent(blank);
}

}  // namespace kv
