// The attachment store: writing files and folder trees to disk. Stored names may hold anything
// ("..", separators, absolute paths); they reach the disk only through SafeDiskName, and every
// write is checked to land inside the folder the caller chose, links included.

#include "attachments/AttachStore.h"

#include "attachments/AttachContent.h"

#include "attachments/FileAttributes.h"
#include "attachments/RenamePrompt.h"
#include "store/Progress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kv {

// What is at a path, without following a link there: one lstat.
struct DiskEntry {
    // Set whenever lstat succeeds, so a link whose target is gone still counts as present and is
    // replaced rather than written beside; on other systems isSymLink() covers the same case.
    bool exists = false;  // as anything, a dangling link included
    bool isLink = false;
    bool isDir = false;
    // Starts true so that a missing path counts as writable; a link is also marked writable
    // because writeRecordTo removes it instead of changing its mode.
    bool writable = true;
};

namespace {

// Callers tell a declined prompt from a real failure by the Cancelled code; writeFolderToDisk, for
// instance, goes on after it.
Error cancelledError() {
    return makeError(Cancelled, QStringLiteral("Cancelled."));
}

// The message shows native separators; the raw path is attached as well, so callers can point at
// the failing entry.
Error diskError(const QString& path, const QString& cause, int code = Failed) {
    return makeError(code, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), cause)).withPath(path);
}

DiskEntry diskEntry(const QString& path) {
    DiskEntry entry;
#ifdef Q_OS_UNIX
    // lstat looks at the entry itself, not at what a link points to; a failed lstat leaves every
    // field at its default, that is, nothing exists.
    struct stat info {};
    if (lstat(QFile::encodeName(path).constData(), &info) != 0)
        return entry;
    entry.exists = true;
    entry.isLink = S_ISLNK(info.st_mode);
    entry.isDir = S_ISDIR(info.st_mode);
    // access() follows links, so it is asked only for entries that are not links.
    entry.writable = entry.isLink || access(QFile::encodeName(path).constData(), W_OK) == 0;
#else
    // QFileInfo follows links for exists() and isDir(), hence the explicit isSymLink() tests that
    // keep a link from passing as a directory or as missing.
    const QFileInfo info(path);
    entry.isLink = info.isSymLink();
    entry.exists = info.exists() || entry.isLink;
    entry.isDir = info.isDir() && !entry.isLink;
    entry.writable = !entry.exists || info.isWritable();
#endif
    return entry;
}

bool entryExists(const QString& path) {
    return diskEntry(path).exists;
}

// `path` lies inside `root` (both resolved through links).
bool isInside(const QString& root, const QString& path) {
    // canonicalFilePath() is empty for a path that does not exist, so a missing path counts as
    // outside. `root` must itself be canonical. The added "/" keeps "/data/out2" from passing as
    // inside the root "/data/out".
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return !resolved.isEmpty() && (resolved == root || resolved.startsWith(root + QLatin1Char('/')));
}

// Joins without any check; callers pass only names that went through SafeDiskName.
QString childPath(const QString& directory, const QString& name) {
    return directory + QLatin1Char('/') + name;
}

}  // namespace

// The disk entry is read before anything is written, so writeRecordTo knows whether a link or a
// read-only file has to be dealt with first.
Status AttachStore::writeContentTo(AttachId id, const QString& path, bool applyAttributes, Progress& progress) {
    auto rec = GetAttach(id);
    if (!rec)
        return rec.error();
    if (!*rec || (*rec)->isFolder())
        return makeError(NotFound, QStringLiteral("%1: the attachment does not exist or is a folder").arg(id))
            .withAttach(id);
    ContentReader reader(db());
    return writeRecordTo(reader, id, **rec, path, diskEntry(path), applyAttributes, progress);
}

Status AttachStore::writeRecordTo(ContentReader& reader, AttachId id, const GetAttachRec& rec, const QString& path,
                                  const DiskEntry& existing, bool applyAttributes, Progress& progress) {
    // Replace a link rather than write through it; make a read-only earlier copy writable.
    if (existing.isLink)
        QFile::remove(path);
    else if (existing.exists && !existing.writable)
        ApplyDiskAttributes(path, 0);

    // Truncate drops any earlier content; opening fails on a directory, which reaches here only
    // through the exact-path savers.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return diskError(path, file.errorString());
    progress.startItem(path);
    // The stored size is the progress total; the reader reports against it as blocks arrive.
    progress.setMaximum(rec.size);
    // The reader hands over the content block by block; the first failed or short write ends the
    // copy with that error, and a cancel comes back as the reader's status.
    Status copied = reader.read(
        id,
        [&](const char* data, int size) -> Status {
            if (file.write(data, size) != size)
                return diskError(path, file.errorString());
            return {};
        },
        progress);
    // A flush failure counts like a write failure, so the partial file below is removed in that
    // case too.
    if (copied && !file.flush())
        copied = diskError(path, file.errorString());
    if (!copied) {
        // A partial file is no copy of the attachment.
        file.close();
        QFile::remove(path);
        return copied;
    }
    // Time and mode through the open descriptor: no second look-up of the path.
    ApplyDiskProperties(file.handle(), path, rec.modified, applyAttributes, rec.attributes);
    file.close();
    return {};
}

Status AttachStore::SaveAttachToFile(AttachId id, const QString& path, bool applyAttributes) {
    return writeContentTo(id, path, applyAttributes, progress());
}

Status AttachStore::SaveAttachToFileQuiet(AttachId id, const QString& path, bool applyAttributes) {
    return writeContentTo(id, path, applyAttributes, noProgress());
}

// Only the first clash asks; the answer is taken as final, so an existing file under the confirmed
// name is overwritten.
Status AttachStore::writeFileToDisk(ContentReader& reader, const QString& directory, AttachId id,
                                    const GetAttachRec& rec) {
    // `directory` was checked to lie inside the chosen folder once, when it was made or reused.
    QString name = SafeDiskName(rec.name);
    QString path = childPath(directory, name);
    DiskEntry entry = diskEntry(path);
    if (entry.exists) {
        // Asked once; a confirmed name that exists too is replaced.
        const QString proposal = ProposeFreeName(name, NameForm::File, [&](const QString& candidate) {
            // A candidate is free when its sanitized form is not on disk, since that sanitized
            // form is the name that will actually be written.
            return !entryExists(childPath(directory, SafeDiskName(candidate)));
        });
        // Without a prompt a clash cancels, matching the store's quiet mode.
        const std::optional<QString> answer = m_prompt ? m_prompt->askNewName(name, proposal) : std::nullopt;
        if (!answer)
            return cancelledError();
        name = SafeDiskName(*answer);
        path = childPath(directory, name);
        // The confirmed name may point at a link or folder, so the entry is read again for it.
        entry = diskEntry(path);
    }
    // A file never replaces a folder; the caller gets FolderExists instead.
    if (entry.isDir)
        return diskError(path, QStringLiteral("a folder of that name exists"), FolderExists);
    progress().startItem(path);
    if (progress().isCancelled())
        return cancelledError();
    // Saving into a folder always applies the stored attribute bits.
    return writeRecordTo(reader, id, rec, path, entry, true, progress());
}

// `name` goes in as the stored name and comes out as the directory name actually used; on a cancel
// it keeps its sanitized original form.
Status AttachStore::createDiskFolder(const QString& root, const QString& directory, QString& name) {
    name = SafeDiskName(name);
    if (entryExists(childPath(directory, name))) {
        const QString proposal = ProposeFreeName(name, NameForm::Folder, [&](const QString& candidate) {
            return !entryExists(childPath(directory, SafeDiskName(candidate)));
        });
        const std::optional<QString> answer = m_prompt ? m_prompt->askNewName(name, proposal) : std::nullopt;
        if (!answer)
            return cancelledError();
        name = SafeDiskName(*answer);  // used as confirmed: an existing directory is reused
    }
    const QString path = childPath(directory, name);
    progress().startItem(path);
    if (progress().isCancelled())
        return cancelledError();
    const QFileInfo info(path);
    // Tested before isDir(), because isDir() would accept a link pointing to a directory and the
    // children would be written through it.
    if (info.isSymLink())
        return diskError(path, QStringLiteral("a link of that name exists"), LinkExists);
    // An existing directory is reused; mkpath also creates missing parents.
    if (!info.isDir() && !QDir().mkpath(path))
        return diskError(path, QStringLiteral("the folder could not be created"), FolderNotCreated);
    // Checked after creation, since the canonical path exists only then; this catches a parent
    // link that leads out of the root.
    if (!isInside(root, path))
        return diskError(path, QStringLiteral("the target lies outside the chosen folder"), OutsideFolder);
    return {};
}

Status AttachStore::writeFolderToDisk(ContentReader& reader, const QString& root, AttachId note, AttachId folder,
                                      const QString& directory) {
    // Depth first: each subfolder is written completely before the next sibling.
    auto children = ListAttachRecords(note, folder);
    if (!children)
        return children.error();
    for (const auto& [child, rec] : *children) {
        if (rec.isFolder()) {
            // A cancelled rename puts the children into the existing directory of that name.
            QString name = rec.name;
            Status made = createDiskFolder(root, directory, name);
            // A cancelled prompt does not end the save; the children go into the directory of the
            // original name, which is verified next.
            if (!made && made.error().code != Cancelled)
                return made;
            const QString path = childPath(directory, name);
            // After a cancelled rename the clash may have been with a file or a link, which this
            // refuses.
            if (!QFileInfo(path).isDir() || QFileInfo(path).isSymLink() || !isInside(root, path))
                return diskError(path, QStringLiteral("the folder could not be created"), FolderNotCreated);
            KV_TRY(writeFolderToDisk(reader, root, note, child, path));
            // Time and attributes are set after the children, because writing into a directory
            // changes its modification time; the read-only bit is left out so the folder stays
            // writable.
            SetDiskModified(path, rec.modified);
            ApplyDiskAttributes(path, rec.attributes & ~attr::ReadOnly);
        } else {
            KV_TRY(writeFileToDisk(reader, directory, child, rec));
        }
    }
    return {};
}

// Every path written below is checked against `root`, the canonical form of the chosen folder.
Status AttachStore::SaveAttachmentsToFolder(const QList<AttachId>& ids, const QString& directory) {
    if (!QDir().mkpath(directory))
        return diskError(directory, QStringLiteral("the folder could not be created"), FolderNotCreated);
    const QString root = QFileInfo(directory).canonicalFilePath();
    if (root.isEmpty())
        return diskError(directory, QStringLiteral("the folder could not be created"), FolderNotCreated);
    // One reader serves every item of the call.
    ContentReader reader(db());
    for (AttachId id : ids) {
        auto rec = GetAttach(id);
        if (!rec)
            return rec.error();
        // Missing ids are passed over silently.
        if (!*rec)
            continue;
        if ((*rec)->isFolder()) {
            // ListAttachRecords needs the note, which the folder row alone does not give here.
            auto note = AttachNoteOf(id);
            if (!note)
                return note.error();
            QString name = (*rec)->name;
            // Unlike inside a tree, a cancelled clash for a top-level folder ends the whole save.
            KV_TRY(createDiskFolder(root, root, name));
            const QString path = childPath(root, name);
            KV_TRY(writeFolderToDisk(reader, root, **note, id, path));
            SetDiskModified(path, (*rec)->modified);
        } else {
            KV_TRY(writeFileToDisk(reader, root, id, **rec));
        }
    }
    return {};
}

}  // namespace kv
