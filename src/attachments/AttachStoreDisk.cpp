// The attachment store: writing files and folder trees to disk. Stored names may hold anything
// ("..", separators, absolute paths); they reach the disk only through SafeDiskName, and every
// write is checked to land inside the folder the caller chose, links included.

#include "attachments/AttachStore.h"

#include "attachments/FileAttributes.h"
#include "attachments/RenamePrompt.h"
#include "store/Progress.h"

#include "i18n/Translator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kv {
namespace {

Error cancelledError() {
    return makeError(Cancelled, QStringLiteral("Cancelled."));
}

Error diskError(const QString& path, const QString& cause) {
    return makeError(Failed, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), cause));
}

// Exists as anything, a dangling link included.
bool entryExists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// `path` lies inside `root` (both resolved through links).
bool isInside(const QString& root, const QString& path) {
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return !resolved.isEmpty() && (resolved == root || resolved.startsWith(root + QLatin1Char('/')));
}

QString childPath(const QString& directory, const QString& name) {
    return directory + QLatin1Char('/') + name;
}

}  // namespace

Status AttachStore::writeContentTo(AttachId id, const QString& path, bool applyAttributes, Progress& progress) {
    auto rec = GetAttach(id);
    if (!rec)
        return rec.error();
    if (!*rec || (*rec)->isFolder())
        return makeError(NotFound, QStringLiteral("%1: %2").arg(id).arg(i18n::text("attachments.notAFile")));

    // Replace a link rather than write through it; make a read-only earlier copy writable.
    if (QFileInfo(path).isSymLink())
        QFile::remove(path);
    else if (QFileInfo::exists(path) && !QFileInfo(path).isWritable())
        ApplyDiskAttributes(path, 0);

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return diskError(path, file.errorString());
    progress.startItem(path);
    progress.setMaximum((*rec)->size);
    Status copied = ReadAttachContent(
        db(), id,
        [&](const char* data, int size) -> Status {
            if (file.write(data, size) != size)
                return diskError(path, file.errorString());
            return {};
        },
        progress);
    if (copied && !file.flush())
        copied = diskError(path, file.errorString());
    file.close();
    if (!copied) {
        // A partial file is no copy of the attachment.
        QFile::remove(path);
        return copied;
    }
    SetDiskModified(path, (*rec)->modified);
    if (applyAttributes)
        ApplyDiskAttributes(path, (*rec)->attributes);
    return {};
}

Status AttachStore::SaveAttachToFile(AttachId id, bool applyAttributes, const QString& path) {
    return writeContentTo(id, path, applyAttributes, progress());
}

Status AttachStore::SaveAttachToFileQuiet(AttachId id, const QString& path, bool applyAttributes) {
    return writeContentTo(id, path, applyAttributes, noProgress());
}

Status AttachStore::writeFileToDisk(const QString& root, const QString& directory, AttachId id,
                                    const TGetAttachRec& rec) {
    QString name = SafeDiskName(rec.name);
    if (entryExists(childPath(directory, name))) {
        // Asked once; a confirmed name that exists too is replaced.
        const QString proposal = ProposeFreeName(name, NameForm::File, [&](const QString& candidate) {
            return !entryExists(childPath(directory, SafeDiskName(candidate)));
        });
        const std::optional<QString> answer = m_prompt ? m_prompt->askNewName(name, proposal) : std::nullopt;
        if (!answer)
            return cancelledError();
        name = SafeDiskName(*answer);
    }
    const QString path = childPath(directory, name);
    if (!isInside(root, directory))
        return diskError(path, i18n::text("attachments.outsideFolder"));
    if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
        return diskError(path, i18n::text("attachments.folderExists"));
    progress().startItem(path);
    if (progress().isCancelled())
        return cancelledError();
    return writeContentTo(id, path, true, progress());
}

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
    if (info.isSymLink())
        return diskError(path, i18n::text("attachments.linkExists"));
    if (!info.isDir() && !QDir().mkpath(path))
        return diskError(path, i18n::text("attachments.folderNotCreated"));
    if (!isInside(root, path))
        return diskError(path, i18n::text("attachments.outsideFolder"));
    return {};
}

Status AttachStore::writeFolderToDisk(const QString& root, AttachId note, AttachId folder, const QString& directory) {
    auto children = ListAttachChildren(note, folder);
    if (!children)
        return children.error();
    for (AttachId child : *children) {
        auto rec = GetAttach(child);
        if (!rec)
            return rec.error();
        if (!*rec)
            continue;
        if ((*rec)->isFolder()) {
            // A cancelled rename puts the children into the existing directory of that name.
            QString name = (*rec)->name;
            Status made = createDiskFolder(root, directory, name);
            if (!made && made.error().code != Cancelled)
                return made;
            const QString path = childPath(directory, name);
            if (!QFileInfo(path).isDir() || QFileInfo(path).isSymLink() || !isInside(root, path))
                return diskError(path, i18n::text("attachments.folderNotCreated"));
            KV_TRY(writeFolderToDisk(root, note, child, path));
            SetDiskModified(path, (*rec)->modified);
            ApplyDiskAttributes(path, (*rec)->attributes & ~attr::ReadOnly);
        } else {
            KV_TRY(writeFileToDisk(root, directory, child, **rec));
        }
    }
    return {};
}

Status AttachStore::SaveAttachmentsToFolder(const QList<AttachId>& ids, const QString& directory) {
    if (!QDir().mkpath(directory))
        return diskError(directory, i18n::text("attachments.folderNotCreated"));
    const QString root = QFileInfo(directory).canonicalFilePath();
    for (AttachId id : ids) {
        auto rec = GetAttach(id);
        if (!rec)
            return rec.error();
        if (!*rec)
            continue;
        if ((*rec)->isFolder()) {
            auto note = AttachNoteOf(id);
            if (!note)
                return note.error();
            QString name = (*rec)->name;
            KV_TRY(createDiskFolder(root, root, name));
            const QString path = childPath(root, name);
            KV_TRY(writeFolderToDisk(root, **note, id, path));
            SetDiskModified(path, (*rec)->modified);
        } else {
            KV_TRY(writeFileToDisk(root, root, id, **rec));
        }
    }
    return {};
}

}  // namespace kv
