#pragma once
// Pictures in notes are stored by name only; their data is fetched by that name every time a
// note is loaded. Names: "Attach:\<id><ext>" (an attachment), a file path, an "http://" address.
//
// The two functions that touch the ATTACH table, readAttachmentFile and addPictureAttachment,
// are the only places that do; they are meant to be switched to the attachment store.

#include "common/Result.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace kv {
class KnowledgeBase;
}

namespace kv::editor {

inline constexpr char16_t kAttachPrefix[] = u"Attach:\\";

// The attachment id of an "Attach:\<id><ext>" name (prefix case-insensitive), else nullopt.
std::optional<qint64> attachmentIdOfName(const QString& name);
// "Attach:\" + id + extension (with its dot, may be empty).
QString attachmentPictureName(qint64 attachId, const QString& extension);

// The content of a file attachment; NotFound when there is no such file row.
Result<QByteArray> readAttachmentFile(KnowledgeBase& kb, qint64 attachId);

// Stores picture data as a new file attachment at the top level of the note's attachments and
// returns its id. The attachment name is `baseName` + extension, made unique among the note's
// top-level items by the free-name rule name(k).ext.
Result<qint64> addPictureAttachment(KnowledgeBase& kb, qint64 noteId, const QString& baseName, const QString& extension,
                                    const QByteArray& data);

// The picture data for a name: an attachment's content, an existing file's content; empty when
// nothing can be had. "http://" and "https://" addresses give nothing here (the store does no
// network I/O); the editor widget fetches them itself, without blocking, and keeps them for
// the run of the program.
QByteArray LoadPictureFromLink(KnowledgeBase& kb, const QString& name);

}  // namespace kv::editor
