/*
 * Shows an archive held in memory as a list of one folder at a time and extracts the entries the
 * user selects. showBytes opens the bytes with a LibArchiveReader, keeps the reader as the source
 * and calls reload, which lists every entry and passes them to openFolder to fill the tree widget
 * with that folder's rows, led by a ".." row below the root. Activating a folder or ".." changes
 * m_folder, and activating a file selects it and runs extractSelected. Every dialog goes through
 * the ArchivePrompts callbacks, so setPrompts can replace all of them at once.
 */
#include "viewers/ArchiveViewer.h"

#include "archive/LibArchiveReader.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "store/SizeText.h"
#include "viewers/ViewerActions.h"

#include <QAction>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>

namespace kv {
namespace {

// Column 0 of each row carries the entry's full name (or ".." for the parent row) under kNameRole
// and whether activating it opens a folder under kFolderRole; activate and selectedNames read them
// back.
constexpr int kNameRole = Qt::UserRole;
constexpr int kFolderRole = Qt::UserRole + 1;
const QString kParentRow = QStringLiteral("..");

// Own messages that have no name in OwnText yet.
constexpr auto kExtract = static_cast<i18n::OwnText>(122);
constexpr auto kCompression = static_cast<i18n::OwnText>(123);
constexpr auto kReplaceFileQuestion = static_cast<i18n::OwnText>(165);

// Start folder of every file dialog that the default prompts open.
QString desktop() {
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

// Builds the default prompts as Qt dialogs; each lambda captures the raw parent pointer, and the
// extract title is computed once here, in the language current at that moment.
ArchivePrompts dialogPrompts(QWidget* parent) {
    ArchivePrompts prompts;
    const QString title = i18n::asTitle(i18n::own(kExtract));
    // folder true opens a directory picker; otherwise a save dialog starts from the proposed name
    // on the desktop. Either returns an empty string on cancel, which extractSelected treats as
    // "do nothing".
    prompts.chooseExtractTarget = [parent, title](bool folder, const QString& proposed) {
        if (folder)
            return QFileDialog::getExistingDirectory(parent, title, desktop());
        return QFileDialog::getSaveFileName(parent, title, desktop() + u'/' + proposed);
    };
    // Returns nullopt on cancel, so a cancelled prompt differs from an empty password that was
    // confirmed.
    prompts.askPassword = [parent](const QString& title) -> std::optional<QString> {
        bool ok = false;
        const QString typed = QInputDialog::getText(parent, title, i18n::own(i18n::OwnText::Password) + u':',
                                                    QLineEdit::Password, QString(), &ok);
        return ok ? std::optional<QString>(typed) : std::nullopt;
    };
    // The "%s" in the message is replaced with the path in native separators. Any answer other
    // than Yes or No, such as closing the box, counts as Cancel; No is the default button.
    prompts.askOverwrite = [parent](const QString& path) {
        QString question = i18n::own(kReplaceFileQuestion);
        question.replace(QStringLiteral("%s"), QDir::toNativeSeparators(path));
        const auto answer =
            QMessageBox::question(parent, QApplication::applicationDisplayName(), question,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
        return answer == QMessageBox::Yes ? OverwriteAnswer::Yes
                                          : (answer == QMessageBox::No ? OverwriteAnswer::No : OverwriteAnswer::Cancel);
    };
    // Only an explicit Yes confirms the deletion.
    prompts.confirmDelete = [parent] {
        return QMessageBox::question(parent, QApplication::applicationDisplayName(),
                                     i18n::own(i18n::OwnText::DeletePermanentlyQuestion)) == QMessageBox::Yes;
    };
    prompts.chooseAddPaths = [parent] {
        return QFileDialog::getOpenFileNames(parent, i18n::asTitle(i18n::own(i18n::OwnText::Import)), desktop());
    };
    prompts.chooseAddFolder = [parent] {
        return QFileDialog::getExistingDirectory(parent, i18n::asTitle(i18n::text("pdfviewer.zipAddFolder")),
                                                 desktop());
    };
    prompts.editComment = [parent](const QString& comment) -> std::optional<QString> {
        bool ok = false;
        const QString edited = QInputDialog::getMultiLineText(parent, i18n::asTitle(i18n::text("pdfviewer.zipComment")),
                                                              i18n::own(i18n::OwnText::Comment) + u':', comment, &ok);
        return ok ? std::optional<QString>(edited) : std::nullopt;
    };
    // The detailed text holds every line and the informative text only the first ten, so a long
    // list does not stretch the box; mid(0, 10) of fewer lines returns them all.
    prompts.showRefusals = [parent](const QStringList& lines) {
        QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(),
                        i18n::text("archives.notExtracted"), QMessageBox::Ok, parent);
        box.setDetailedText(lines.join(u'\n'));
        box.setInformativeText(lines.mid(0, 10).join(u'\n'));
        box.exec();
    };
    return prompts;
}

// Fills the entry name in as %1 of the reason's text; NotWritten also passes the detail as %2. A
// reason outside the switch falls back to the bare entry name.
QString refusalLine(const ExtractRefusal& refusal) {
    switch (refusal.reason) {
        case RefusalReason::UnsafeName:
            return i18n::text("archives.unsafeName").arg(refusal.entry);
        case RefusalReason::LinkOutside:
            return i18n::text("archives.linkOutside").arg(refusal.entry);
        case RefusalReason::HardLink:
            return i18n::text("archives.hardLink").arg(refusal.entry);
        case RefusalReason::PasswordSkipped:
            return i18n::text("archives.passwordSkipped").arg(refusal.entry);
        case RefusalReason::Unreadable:
            return i18n::text("archives.unreadable").arg(refusal.entry);
        case RefusalReason::NotWritten:
            return i18n::text("archives.notWritten").arg(refusal.entry, refusal.detail);
    }
    return refusal.entry;
}

// The extraction errors this window words itself; the others are shown as they come.
Error shownError(const Error& error) {
    // These three are reported with code Failed and a text of this window; Damaged keeps the
    // reader's message on a second line so the cause is not lost.
    if (error.code == TooLarge)
        return makeError(Failed, i18n::text("archives.bomb"));
    if (error.code == DiskFull)
        return makeError(Failed, i18n::text("archives.noSpace"));
    if (error.code == Damaged)
        return makeError(Failed, i18n::text("archives.damaged") + u'\n' + error.message);
    return error;
}

}  // namespace

// Returns the seven texts in the column order of the header. The ratio is the saved share: size
// 1000 packed 250 gives 100 − 25 = "75.00 %"; it stays empty for folders, for size 0 (no division
// by zero) and for a negative packed size. The CRC becomes eight uppercase hex digits,
// zero-padded, and is empty when 0.
QStringList archiveRowTexts(const ArchiveEntry& entry) {
    const QLocale locale;
    QStringList texts;
    texts << entryBaseName(entry.name);
    texts << (entry.modified.isValid() ? locale.toString(entry.modified.date(), QLocale::ShortFormat) + u' ' +
                                             locale.toString(entry.modified.time(), QLocale::LongFormat)
                                       : QString());
    const bool rated = !entry.folder && entry.size > 0 && entry.packedSize >= 0;
    texts << (rated ? QString::number(100.0 - double(entry.packedSize) * 100.0 / double(entry.size), 'f', 2) +
                          QStringLiteral(" %")
                    : QString());
    texts << (entry.folder ? QString() : SizeText(entry.size, locale));
    texts << (entry.crc ? QStringLiteral("%1").arg(entry.crc, 8, 16, QLatin1Char('0')).toUpper() : QString());
    texts << (entry.encrypted ? QStringLiteral("X") : QString());
    texts << entry.comment;
    return texts;
}

// m_prompts is built before the body runs, with this viewer as the parent of every dialog.
ArchiveViewer::ArchiveViewer(ViewerHost& host, const ViewerDocument& document, QWidget* parent)
    : Viewer(host, document, parent), m_prompts(dialogPrompts(this)) {
    setObjectName(QStringLiteral("ArchiveViewer"));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ArchiveList"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setColumnCount(7);
    // With ActionsContextMenu the right-click menu shows the list's own actions, which is where
    // m_extract is added below.
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContent(m_list);

    m_extract = makeViewerAction(this, "ActionExtract");
    connect(m_extract, &QAction::triggered, this, &ArchiveViewer::extractSelected);
    m_list->addAction(m_extract);
    m_editMenu = new QMenu(this);
    m_editMenu->setObjectName(QStringLiteral("EditMenu"));
    m_editMenu->addAction(m_extract);
    addMenu(m_editMenu);
    toolBar()->addAction(m_extract);

    m_count = new QLabel(this);
    m_comment = new QLabel(this);
    statusBar()->addWidget(m_count);
    statusBar()->addWidget(m_comment, 1);
    connect(m_list, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { activate(item); });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        updateActions();
        selectionChanged();
    });
    // The qualified call sets the header, captions and panels in the current language before the
    // first archive is shown.
    ArchiveViewer::retranslate();
    updateActions();
}

ArchiveViewer::~ArchiveViewer() = default;

void ArchiveViewer::setPrompts(const ArchivePrompts& prompts) {
    m_prompts = prompts;
}

// The early return covers a call made while the list does not exist yet, since every step below
// uses the widgets.
void ArchiveViewer::retranslate() {
    Viewer::retranslate();
    if (!m_list)
        return;
    m_list->setHeaderLabels({i18n::own(i18n::OwnText::Name), i18n::own(i18n::OwnText::Modified),
                             i18n::own(kCompression), i18n::text("archives.size"), i18n::text("archives.crc"),
                             i18n::own(i18n::OwnText::Encryption), i18n::own(i18n::OwnText::Comment)});
    setActionTexts(m_extract, i18n::own(kExtract), i18n::text("archives.extractHint"));
    m_editMenu->setTitle(i18n::cmd(14));
    // The count includes the ".." row, the same way openFolder counts it.
    m_count->setText(i18n::text("archives.filesPanel").arg(m_list->topLevelItemCount()));
    setArchiveComment(m_commentText);
}

// The raw text is kept so retranslate can rebuild the panel in another language.
void ArchiveViewer::setArchiveComment(const QString& comment) {
    m_commentText = comment;
    // One line in the status bar; the whole text in its tool tip.
    m_comment->setText(i18n::text("archives.commentPanel").arg(comment.simplified()));
    m_comment->setToolTip(comment);
}

QWidget* ArchiveViewer::focusTarget() const {
    return m_list;
}

// On failure the new reader is dropped and the previous source stays in place. On success the
// returned pointer is owned by m_source.
Result<ArchiveSource*> ArchiveViewer::openSource(const QByteArray& bytes) {
    auto reader = std::make_unique<LibArchiveReader>(LibArchiveReader::fromBytes(bytes));
    // A stream format shows its damage only when it is read: list it once now.
    if (Result<QList<ArchiveEntry>> listed = reader->entries(); !listed)
        return shownError(listed.error());
    ArchiveSource* source = reader.get();
    setSource(std::move(reader));
    return source;
}

// The password prompt is titled with the entry that needs it, or with the document's name when the
// source gives none. source must not be null.
void ArchiveViewer::setSource(std::unique_ptr<ArchiveSource> source) {
    m_source = std::move(source);
    m_source->setPasswordPrompt(
        [this](const QString& name) { return m_prompts.askPassword(name.isEmpty() ? document().displayName : name); });
}

// Opening first means a failed open leaves the previous archive, bytes and folder on screen; only
// a successful open resets the view to the root.
Status ArchiveViewer::showBytes(const QByteArray& bytes) {
    Result<ArchiveSource*> opened = openSource(bytes);
    if (!opened)
        return opened.error();
    m_bytes = bytes;
    m_folder.clear();
    reload();
    return {};
}

// m_folder is kept, so a reload after a change reopens the same folder if it still exists.
void ArchiveViewer::reload() {
    if (!m_source)
        return;
    Result<QList<ArchiveEntry>> listed = m_source->entries();
    if (!listed) {
        host().showError(shownError(listed.error()));
        return;
    }
    m_entries = *listed;
    openFolder(m_folder);
}

// With no entries at all, any_of is false and the view falls back to the root.
void ArchiveViewer::openFolder(const QString& folder) {
    // A folder that is gone (deleted or renamed) leaves the view at the root.
    const bool exists = std::any_of(m_entries.cbegin(), m_entries.cend(),
                                    [&folder](const ArchiveEntry& entry) { return entry.name.startsWith(folder); });
    m_folder = exists ? folder : QString();
    m_list->clear();
    QList<QTreeWidgetItem*> items;
    // Only a folder below the root gets the ".." row, and it always comes first.
    if (!m_folder.isEmpty()) {
        auto* up = new QTreeWidgetItem(QStringList{kParentRow});
        up->setData(0, kNameRole, kParentRow);
        up->setData(0, kFolderRole, true);
        up->setIcon(0, style()->standardIcon(QStyle::SP_FileDialogToParent));
        items << up;
    }
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
    for (const ArchiveEntry& entry : folderRows(m_entries, m_folder)) {
        auto* item = new QTreeWidgetItem(archiveRowTexts(entry));
        item->setData(0, kNameRole, entry.name);
        item->setData(0, kFolderRole, entry.folder);
        item->setIcon(0, entry.folder ? folderIcon : fileIcon);
        // Compression, size and CRC are numbers and are aligned right.
        for (int column : {2, 3, 4})
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        items << item;
    }
    m_list->addTopLevelItems(items);
    // Columns are fitted again after each fill, since every folder has different texts.
    for (int column = 0; column < m_list->columnCount(); ++column)
        m_list->resizeColumnToContents(column);
    m_count->setText(i18n::text("archives.filesPanel").arg(items.size()));
    updateActions();
    selectionChanged();  // the commands of an editing viewer follow the archive now shown
}

// ".." is tested before the folder role because the parent row also carries kFolderRole true. A
// file is extracted on its own, replacing whatever was selected.
void ArchiveViewer::activate(QTreeWidgetItem* item) {
    if (!item)
        return;
    const QString name = item->data(0, kNameRole).toString();
    if (name == kParentRow)
        openFolder(parentFolder(m_folder));
    else if (item->data(0, kFolderRole).toBool())
        openFolder(name);
    else {
        selectNames({name});
        extractSelected();
    }
}

// The ".." row is never returned, so it cannot be extracted; an empty list disables Extract.
QStringList ArchiveViewer::selectedNames() const {
    QStringList names;
    for (QTreeWidgetItem* item : m_list->selectedItems()) {
        const QString name = item->data(0, kNameRole).toString();
        if (name != kParentRow)
            names << name;
    }
    return names;
}

// NoUpdate moves the current item without undoing the selection just made. Names not among the
// rows of this folder are skipped.
void ArchiveViewer::selectNames(const QStringList& names) {
    m_list->clearSelection();
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = m_list->topLevelItem(row);
        if (names.contains(item->data(0, kNameRole).toString())) {
            item->setSelected(true);
            m_list->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
        }
    }
}

void ArchiveViewer::updateActions() {
    m_extract->setEnabled(m_source && !selectedNames().isEmpty());
}

// Exactly one name not ending in '/' counts as one file and goes to a chosen file path:
// ["docs/a.txt"] opens a save dialog proposing its base name. Anything else, such as ["docs/"] or
// two names, opens a directory picker.
void ArchiveViewer::extractSelected() {
    const QStringList names = selectedNames();
    if (names.isEmpty() || !m_source)
        return;
    const bool oneFile = names.size() == 1 && !names.first().endsWith(u'/');
    const QString target = m_prompts.chooseExtractTarget(!oneFile, oneFile ? entryBaseName(names.first()) : QString());
    if (target.isEmpty())
        return;
    ExtractRequest request;
    request.selected = names;
    request.folder = m_folder;
    (oneFile ? request.targetFile : request.targetFolder) = target;
    request.askOverwrite = m_prompts.askOverwrite;
    // A failure of the whole call is shown and ends the command. A partial failure is shown unless
    // silent, and the refused entries are listed after it.
    Result<ExtractReport> report = extractEntries(*m_source, request);
    if (!report) {
        host().showError(shownError(report.error()));
        return;
    }
    if (report->failure && !report->failure->isSilent())
        host().showError(shownError(*report->failure));
    showRefusals(*report);
}

// Nothing is shown when every entry was written.
void ArchiveViewer::showRefusals(const ExtractReport& report) {
    if (report.refused.isEmpty())
        return;
    QStringList lines;
    for (const ExtractRefusal& refusal : report.refused)
        lines << refusalLine(refusal);
    m_prompts.showRefusals(lines);
}

}  // namespace kv
