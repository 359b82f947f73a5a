/*
 * Maps picture names in notes to picture bytes and back. An "Attach:\" name carries an attachment
 * id, which attachmentIdOfName parses and attachmentPictureName builds. readAttachmentFile and
 * addPictureAttachment move bytes in and out through an AttachStore over the knowledge base.
 * LoadPictureFromLink tries the attachment form first, gives nothing for web addresses, and reads
 * anything else as a local path or file: URL.
 */
#include "editor/note/NotePictures.h"

#include "attachments/AttachStore.h"
#include "attachments/RenamePrompt.h"
#include "store/KnowledgeBase.h"

#include <QBuffer>

#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace kv::editor {
namespace {

// The prefix is built once from the UTF-16 constant and then shared by every call.
const QString& prefix() {
    static const QString text = QString::fromUtf16(kAttachPrefix);
    return text;
}

}  // namespace

// Reads the digits that directly follow the prefix and stops at the first non-digit, so the
// extension may follow at once: "attach:\42.png" gives 42.
std::optional<qint64> attachmentIdOfName(const QString& name) {
    if (!name.startsWith(prefix(), Qt::CaseInsensitive))
        return std::nullopt;
    qsizetype end = prefix().size();
    while (end < name.size() && name.at(end).isDigit())
        ++end;
    // No digit after the prefix means no id; "Attach:\.png" gives nullopt.
    if (end == prefix().size())
        return std::nullopt;
    bool ok = false;
    // When the digit run does not convert, for instance because it is too long for qint64, ok is
    // false and nullopt comes back instead of a wrong id.
    const qint64 id = name.mid(prefix().size(), end - prefix().size()).toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

QString attachmentPictureName(qint64 attachId, const QString& extension) {
    return prefix() + QString::number(attachId) + extension;
}

Result<QByteArray> readAttachmentFile(KnowledgeBase& kb, qint64 attachId) {
    AttachStore store(kb);
    return store.ReadAttachBytes(attachId);
}

Result<qint64> addPictureAttachment(KnowledgeBase& kb, qint64 noteId, const QString& baseName, const QString& extension,
                                    const QByteArray& data) {
    if (kb.isReadOnly())
        return makeError(ReadOnlyFile, QStringLiteral("The file is read-only."));
    // The store makes the thumbnail; a taken name gets the free name name(k).ext without asking.
    AttachStore store(kb);
    // This prompt takes the store's proposed free name, so the import never stops to ask the user.
    AcceptProposalPrompt takeProposal;
    store.setRenamePrompt(&takeProposal);
    DroppedFile picture;
    picture.name = baseName + extension;
    picture.attributes = 0x20;  // the archive bit a freshly written file carries
    // Each call gives a new read-only buffer over the captured bytes.
    picture.open = [data]() -> std::unique_ptr<QIODevice> {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(data);
        buffer->open(QIODevice::ReadOnly);
        return buffer;
    };
    ImportResult imported = store.ImportStreams(noteId, 0, {picture});
    // A failed import passes its own error on; a successful import that reports no id is turned
    // into Failed.
    if (!imported.status)
        return imported.status.error();
    if (imported.ids.isEmpty())
        return makeError(Failed, QStringLiteral("The picture was not stored."));
    // Only one file is imported, so the first id is the picture's.
    return imported.ids.first();
}

QByteArray LoadPictureFromLink(KnowledgeBase& kb, const QString& name) {
    if (name.isEmpty())
        return {};
    // The attachment form is tried first; an attachment that cannot be read gives empty bytes, not
    // an error.
    if (const auto id = attachmentIdOfName(name)) {
        auto data = readAttachmentFile(kb, *id);
        return data ? *data : QByteArray();
    }
    if (name.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
        name.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return {};
    const QString path = name.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) ? QUrl(name).toLocalFile() : name;
    QFile file(path);
    // A directory, a missing file or one that cannot be opened all give empty bytes.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

}  // namespace kv::editor
