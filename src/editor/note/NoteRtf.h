#pragma once
// RTF in and out of note text: pasted or inserted RTF becomes a fragment whose pictures are
// stored with the note; note text (or a copied part of it) is written as RTF with its pictures.

#include "common/Result.h"

#include <QTextDocumentFragment>

#include <functional>
#include <optional>

class QTextDocument;

namespace kv {
class KnowledgeBase;
}

namespace kv::editor {

// Stores picture data with the note and answers its picture name, or nullopt when it cannot.
using PictureSaver = std::function<std::optional<QString>(const QByteArray& data, const QString& extension)>;

// Reads RTF as a fragment to insert into `target`. Each decodable picture is stored through
// `save` and named by it; pictures that cannot be stored are shown in `target` until it closes.
Result<QTextDocumentFragment> rtfNoteFragment(const QByteArray& rtf, QTextDocument& target, const PictureSaver& save);

// Writes `document` as RTF; pictures are looked up by name in `pictureSource` (the note's own
// document, when `document` holds a copied part of it).
QByteArray noteRtf(const QTextDocument& document, const QTextDocument* pictureSource = nullptr);

// The body of a stored note as RTF, with the pictures it names read from the knowledge base.
Result<QByteArray> NoteBodyRtf(KnowledgeBase& kb, const QByteArray& blob);
// The stored blob after replacing the body of `currentBlob` (empty: a new note) by RTF; its
// pictures become attachments of note `noteId`.
Result<QByteArray> NoteBlobFromRtf(KnowledgeBase& kb, qint64 noteId, const QByteArray& currentBlob,
                                   const QByteArray& rtf);

}  // namespace kv::editor
