/*
 * Rewrites the links and picture names of a note for an exported page, and writes the files the
 * page depends on. exportHooks returns two closures that the page renderer calls for each link and
 * each picture. They add each attachment they name to the caller's list once; the caller later
 * passes that list to writeAttachmentFiles. Pictures read from files are copied right away through
 * copyPictureFile.
 */
#include "exchange/ExportLinks.h"

#include "attachments/AttachStore.h"
#include "editor/note/LinkTargets.h"
#include "editor/note/NotePictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

namespace kv::exchange {
namespace {

bool isRemote(const QString& name) {
    return name.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           name.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// A copy of a picture file in the export's picture folder, or the name unchanged when the file
// cannot be read or copied.
QString copyPictureFile(const ExportFolders& folders, const QString& name) {
    // A "file:" URL is turned into a local path. Any other name is read as a path already.
    const QString source =
        name.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) ? QUrl(name).toLocalFile() : name;
    QFile in(source);
    if (folders.picturesDir.isEmpty() || !folders.pictureCounter || !QFileInfo(source).isFile() ||
        !in.open(QIODevice::ReadOnly))
        return name;
    const QByteArray data = in.readAll();
    QString extension = safeExtension(QLatin1Char('.') + QFileInfo(source).suffix().toLower());
    if (extension.isEmpty())
        extension = QStringLiteral(".bin");
    // fetch_add gives each copy its own number, even when pages are written in parallel. With
    // prefix "image" and the counter at 3, the copy is "image3" plus the extension. A number taken
    // here is not given back if a later step fails.
    const QString fileName = folders.picturePrefix + QString::number(folders.pictureCounter->fetch_add(1)) + extension;
    if (!QDir().mkpath(folders.picturesDir))
        return name;
    QFile out(QDir(folders.picturesDir).filePath(fileName));
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size())
        return name;
    return folders.picturesUrl + fileName;
}

}  // namespace

std::optional<QString> exportedNodeHref(const QString& target) {
    const editor::LinkTarget link = editor::parseLinkTarget(target);
    if (link.kind != editor::LinkTargetKind::Node || !link.id)
        return std::nullopt;
    QString href = QString::number(*link.id) + QStringLiteral(".html");
    if (link.hasAnchor)
        href += u'#' + link.anchor;
    return href;
}

NoteHtmlHooks exportHooks(const ExportFolders& folders, QList<AttachmentRef>& referenced) {
    NoteHtmlHooks hooks;
    // The list is captured by reference and grows while the page is rendered. The contains check
    // keeps an attachment that a page names twice to one entry.
    hooks.link = [folders, &referenced](const QString& target) -> std::optional<QString> {
        const editor::LinkTarget link = editor::parseLinkTarget(target);
        switch (link.kind) {
            case editor::LinkTargetKind::Node:
                return exportedNodeHref(target);
            case editor::LinkTargetKind::Attachment: {
                if (!link.id)
                    return std::nullopt;
                const AttachmentRef ref{*link.id, safeExtension(link.extension)};
                if (!referenced.contains(ref))
                    referenced.append(ref);
                return folders.attachmentUrl + ref.fileName();
            }
            case editor::LinkTargetKind::Inert:
                return std::nullopt;
            default:
                return target;
        }
    };
    hooks.picture = [folders, &referenced](const QString& name) -> QString {
        if (const std::optional<qint64> id = editor::attachmentIdOfName(name)) {
            // An extension is taken only when the last dot lies after the last backslash, so a dot
            // in a folder name is not taken for one. With neither character present, both are -1
            // and no extension is taken.
            const qsizetype dot = name.lastIndexOf(u'.');
            const qsizetype cut = name.lastIndexOf(u'\\');
            const AttachmentRef ref{*id, dot > cut ? safeExtension(name.mid(dot)) : QString()};
            if (!referenced.contains(ref))
                referenced.append(ref);
            return folders.attachmentUrl + ref.fileName();
        }
        // Remote and empty names are kept. Anything else is tried as a local file.
        if (isRemote(name) || name.isEmpty())
            return name;
        return copyPictureFile(folders, name);
    };
    return hooks;
}

Status writeExportFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // A short write counts as a failure too, and the error carries the path.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return makeError(Failed, file.errorString()).withPath(path);
    return {};
}

Result<int> writeAttachmentFiles(KnowledgeBase& kb, const QList<AttachmentRef>& refs, const QString& folder) {
    if (refs.isEmpty())
        return 0;
    if (!QDir().mkpath(folder))
        return makeError(FolderNotCreated, QStringLiteral("The folder cannot be created.")).withPath(folder);
    AttachStore store(kb);
    int written = 0;
    for (const AttachmentRef& ref : refs) {
        const QString path = QDir(folder).filePath(ref.fileName());
        // An existing file of that name is kept and not counted. So an attachment referenced by
        // many pages, or left by an earlier export, is written only once.
        if (QFileInfo::exists(path))
            continue;
        auto rec = store.GetAttach(ref.id);
        // A failed lookup aborts the whole export, unlike a missing record.
        if (!rec)
            return rec.error();
        if (!*rec || (*rec)->kind != AttachFileKind)
            continue;  // gone meanwhile: the link leads nowhere, as it did in the note
        // A failed save returns its error at once. Files written before it stay in the folder.
        KV_TRY(store.SaveAttachToFileQuiet(ref.id, path, false));
        ++written;
    }
    return written;
}

}  // namespace kv::exchange
