/*
 * Turns the read-only archive view into an editor for a ZIP archive held in memory. The
 * constructor builds the edit actions and wires each one to a command. Each command changes the
 * archive through zip() and then calls changed(), which marks the viewer modified, reloads the
 * list, refreshes saving and re-enables the actions. openSource parses the bytes and reads the
 * archive comment once, and contentBytes serialises the archive and writes the shown comment back
 * into its end record. Renaming in place takes two steps: the rename action stores the selected
 * name in m_renaming and opens the item editor, and the list's itemChanged signal finishes the
 * rename through renameSelected.
 */
#include "viewers/ZipViewer.h"

#include "archive/ZipArchive.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "viewers/ViewerActions.h"
#include "viewers/ZipComment.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>

namespace kv {
namespace {

// Accepts a name for one level only: empty, "." and "..", and anything containing a forward or
// back slash are refused, so a rename cannot move an entry into or out of another folder;
// "notes.txt" passes, "a/b" fails.
bool plainName(const QString& name) {
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") && !name.contains(u'/') &&
           !name.contains(u'\\');
}

}  // namespace

ZipViewer::ZipViewer(ViewerHost& host, const ViewerDocument& document, QWidget* parent)
    : ArchiveViewer(host, document, parent) {
    setObjectName(QStringLiteral("ZipViewer"));
    // retranslate() skips this class's texts while m_delete is null, so all actions must exist
    // before the explicit retranslate call at the end of this constructor.
    m_delete = makeViewerAction(this, "ActionDelete");
    m_delete->setShortcut(QKeySequence::Delete);
    m_delete->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    m_rename = makeViewerAction(this, "ActionRename");
    m_rename->setShortcut(Qt::Key_F2);
    m_add = makeViewerAction(this, "ActionAdd");
    m_newFolder = makeViewerAction(this, "ActionNewFolder");
    m_newFolder->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    m_addFolder = makeViewerAction(this, "ActionAddFolder");
    m_comment = makeViewerAction(this, "ActionArchiveComment");
    // Delete, Add and New Folder go both to the edit menu and to the toolbar, while Rename, Add
    // Folder and the comment are in the menu only.
    editMenu()->addActions({m_delete, m_rename, m_add, m_addFolder, m_newFolder});
    editMenu()->addSeparator();
    editMenu()->addAction(m_comment);
    toolBar()->addActions({m_delete, m_add, m_newFolder});

    // An empty path means the folder chooser was cancelled; a chosen folder is added together with
    // everything below it.
    connect(m_addFolder, &QAction::triggered, this, [this] {
        if (const QString folder = prompts().chooseAddFolder(); !folder.isEmpty())
            addPaths({folder});
    });
    // A cancelled edit returns no value and changes nothing, and setComment itself ignores a text
    // equal to the current one.
    connect(m_comment, &QAction::triggered, this, [this] {
        if (const std::optional<QString> edited = prompts().editComment(archiveComment()))
            setComment(*edited);
    });

    connect(m_delete, &QAction::triggered, this, &ZipViewer::deleteSelected);
    // An empty list (the chooser was cancelled) adds nothing and leaves the viewer unmodified.
    connect(m_add, &QAction::triggered, this, [this] {
        const QStringList paths = prompts().chooseAddPaths();
        if (!paths.isEmpty())
            addPaths(paths);
    });
    connect(m_newFolder, &QAction::triggered, this, [this] { newFolder(); });
    // With no current item, or with other than exactly one entry selected, nothing happens;
    // otherwise the item becomes editable for this edit only, and m_renaming marks that an edit is
    // under way.
    connect(m_rename, &QAction::triggered, this, [this] {
        QTreeWidgetItem* item = list()->currentItem();
        if (!item || selectedNames().size() != 1)
            return;
        m_renaming = selectedNames().first();
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        list()->editItem(item, 0);
    });
    // itemChanged fires for any change to an item's data, not only for a finished edit; it is
    // acted on only for column 0 while a rename is pending in m_renaming.
    connect(list(), &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (column != 0 || m_renaming.isEmpty())
            return;
        const QString name = item->text(0);
        // The item is made read-only again first, so it is editable only for the duration of one
        // rename.
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        if (!renameSelected(name))
            reload();  // the old name comes back
    });
    // Sets the inherited texts and this viewer's captions now that every action exists;
    // updateEditActions then disables what needs a loaded archive or a selection.
    ZipViewer::retranslate();
    updateEditActions();
}

ZipViewer::~ZipViewer() = default;

// The source set in openSource is a ZipArchive, which makes the static_cast valid; the pointer is
// null before a successful open.
ZipArchive* ZipViewer::zip() const {
    return static_cast<ZipArchive*>(source());
}

void ZipViewer::retranslate() {
    ArchiveViewer::retranslate();
    // Until the actions are created there are no captions of this class to set.
    if (!m_delete)
        return;
    setActionTexts(m_delete, i18n::text("tree.delete"), i18n::own(i18n::OwnText::DeleteHint));
    setActionTexts(m_rename, i18n::own(i18n::OwnText::Rename), i18n::own(i18n::OwnText::RenameHint));
    setActionTexts(m_add, i18n::text("archives.add"), i18n::text("archives.addHint"));
    setActionTexts(m_addFolder, i18n::text("pdfviewer.zipAddFolder"), i18n::text("pdfviewer.zipAddFolderHint"));
    setActionTexts(m_comment, i18n::text("pdfviewer.zipComment"), i18n::text("pdfviewer.zipCommentHint"));
    setActionTexts(m_newFolder, i18n::own(i18n::OwnText::NewFolder), i18n::own(i18n::OwnText::NewFolderHint));
}

Result<ArchiveSource*> ZipViewer::openSource(const QByteArray& bytes) {
    Result<std::unique_ptr<ZipArchive>> opened = ZipArchive::open(bytes);
    if (!opened)
        return makeError(Failed, i18n::text("archives.damaged") + u'\n' + opened.error().message);
    // The raw pointer is taken before the move, which leaves the unique_ptr empty once setSource
    // owns the archive.
    ArchiveSource* archive = opened->get();
    setSource(std::move(*opened));
    // An end record that cannot be found does not fail the open, because the archive has already
    // parsed; the comment is then shown as empty.
    const Result<QString> comment = zipArchiveComment(bytes);
    setArchiveComment(comment ? *comment : QString());
    return archive;
}

Result<QByteArray> ZipViewer::contentBytes() const {
    // With no archive loaded, the content is empty bytes rather than an error.
    if (!zip())
        return QByteArray();
    Result<QByteArray> bytes = zip()->toBytes();
    if (!bytes)
        return bytes;
    // The comment as shown: the archiver keeps the one it opened, not an edited one.
    return withZipArchiveComment(*bytes, archiveComment());
}

void ZipViewer::setComment(const QString& comment) {
    // Setting the same text is not an edit, so there is no modified mark and no reload.
    if (comment == archiveComment())
        return;
    setArchiveComment(comment);
    changed();
}

void ZipViewer::setAttachmentsReadOnly(bool readOnly) {
    ArchiveViewer::setAttachmentsReadOnly(readOnly);
    // The read-only flag applies only while this viewer shows an attachment; a disk file stays
    // editable whatever the flag says.
    m_readOnly = isAttachment() && readOnly;
    updateEditActions();
}

void ZipViewer::selectionChanged() {
    updateEditActions();
}

void ZipViewer::updateEditActions() {
    // Every edit needs a loaded archive and a writable document; delete needs any selection, and
    // rename needs exactly one entry.
    const bool editable = source() && !m_readOnly;
    const int selected = static_cast<int>(selectedNames().size());
    m_delete->setEnabled(editable && selected > 0);
    m_rename->setEnabled(editable && selected == 1);
    m_add->setEnabled(editable);
    m_newFolder->setEnabled(editable);
    m_addFolder->setEnabled(editable);
    m_comment->setEnabled(editable);
}

void ZipViewer::changed() {
    // m_modified is set before updateSave, since isModified reports it, and the list is reloaded
    // before updateEditActions so the enabled states follow the new selection.
    m_modified = true;
    reload();
    updateSave();
    updateEditActions();
}

void ZipViewer::addPaths(const QStringList& paths) {
    // With one folder selected, the files go into it.
    const QStringList selected = selectedNames();
    // Opening the selected folder makes it current, so currentFolder() below returns it; with
    // "docs/" selected, a file "a.txt" goes in as "docs/a.txt".
    if (selected.size() == 1 && selected.first().endsWith(u'/'))
        openFolder(selected.first());
    const QString folder = currentFolder();
    bool added = false;
    // The first failure is shown and stops the loop; entries already added stay, and changed()
    // runs if at least one path went in.
    for (const QString& path : paths) {
        const QFileInfo info(path);
        Status status;
        if (info.isDir()) {
            // A folder keeps its own name as its top entry, and the trailing slash marks it as a
            // folder entry.
            status = addFolderTree(folder + info.fileName() + u'/', info.filePath());
        } else {
            status = zip()->addFile(folder + info.fileName(), info.filePath());
        }
        if (!status) {
            host().showError(status.error());
            break;
        }
        added = true;
    }
    if (added)
        changed();
}

// Adds the folder entry first and then walks the disk folder in name order, hidden and system
// items included; KV_TRY returns the first failure, and what was added before it stays in the
// archive.
Status ZipViewer::addFolderTree(const QString& base, const QString& diskFolder) {
    KV_TRY(zip()->addFolder(base));
    const QFileInfoList inside =
        QDir(diskFolder)
            .entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    // Anything that is neither a folder nor a regular file, such as a broken link, is skipped.
    for (const QFileInfo& child : inside) {
        // A link to a folder is not followed: it could lead back up and never end.
        if (child.isDir() && !child.isSymLink())
            KV_TRY(addFolderTree(base + child.fileName() + u'/', child.filePath()));
        else if (child.isFile())
            KV_TRY(zip()->addFile(base + child.fileName(), child.filePath()));
    }
    return {};
}

void ZipViewer::deleteSelected() {
    const QStringList names = selectedNames();
    // Nothing is removed without the user's confirmation, and an empty selection skips the
    // question entirely.
    if (names.isEmpty() || !prompts().confirmDelete())
        return;
    // Removal stops at the first failure, but changed() still runs, because names removed before
    // it are already gone.
    for (const QString& name : names) {
        if (Status removed = zip()->remove(name); !removed) {
            host().showError(removed.error());
            break;
        }
    }
    changed();
}

bool ZipViewer::renameSelected(const QString& newName) {
    const QStringList names = selectedNames();
    // The stored name from the in-place edit is used first, and the selection supplies the name
    // only when none is stored and exactly one entry is selected; clearing m_renaming at once
    // makes later itemChanged signals ignored.
    const QString from = m_renaming.isEmpty() && names.size() == 1 ? names.first() : m_renaming;
    m_renaming.clear();
    if (from.isEmpty() || !plainName(newName))
        return false;
    // Keeps the entry's folder and, for a folder entry, its trailing slash; where entryFolder of
    // "docs/a.txt" is "docs/", renaming it to "b.txt" gives "docs/b.txt".
    const QString to = entryFolder(from) + newName + (from.endsWith(u'/') ? QStringLiteral("/") : QString());
    // An unchanged name counts as success, so the caller does not reload the list.
    if (to == from)
        return true;
    // A name that is already taken is refused before the archive is touched, and the "%s" in the
    // message is replaced with the typed name.
    if (zip()->contains(to)) {
        QString taken = i18n::own(i18n::OwnText::NameExists);
        taken.replace(QStringLiteral("%s"), newName);
        host().showError(makeError(Failed, taken));
        return false;
    }
    if (Status renamed = zip()->rename(from, to); !renamed) {
        host().showError(renamed.error());
        return false;
    }
    // changed() reloads the list, so the renamed entry is selected after the reload under its new
    // name.
    changed();
    selectNames({to});
    return true;
}

QString ZipViewer::newFolder() {
    const QString caption = i18n::own(i18n::OwnText::NewFolder);
    QString name = currentFolder() + caption + u'/';
    // Picks the first free name in the current folder: the caption with a slash, then "caption
    // (2)/", "caption (3)/" and so on, in the current language.
    for (int k = 2; zip()->contains(name); ++k)
        name = currentFolder() + caption + QStringLiteral(" (%1)/").arg(k);
    if (Status made = zip()->addFolder(name); !made) {
        host().showError(made.error());
        return {};
    }
    changed();
    selectNames({name});
    return name;
}

}  // namespace kv
