/*
 * Converts between RTF and note documents. rtfNoteFragment reads RTF into a scratch document,
 * stores each decoded picture through a PictureSaver, registers every image in the target under
 * its stored or original name, and renames the scratch images before cutting the fragment.
 * NoteBlobFromRtf drives it with a saver that creates attachments and then builds the stored blob
 * from the resulting HTML. noteRtf and NoteBodyRtf go the other way through rtf::writeRtf, each
 * with a callback that supplies picture bytes by name.
 */
#include "editor/note/NoteRtf.h"

#include "editor/note/NoteBody.h"
#include "editor/note/NotePictures.h"

#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>

namespace kv::editor {
namespace {

// Gives every image of `document` named in `names` its new name.
void renamePictures(QTextDocument& document, const QHash<QString, QString>& names) {
    // Each fragment of each block is checked; the format is applied through a cursor that spans
    // exactly that fragment, so only its image name changes.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            if (!format.isValid() || !names.contains(format.name()))
                continue;
            format.setName(names.value(format.name()));
            QTextCursor cursor(&document);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
}

}  // namespace

Result<QTextDocumentFragment> rtfNoteFragment(const QByteArray& rtf, QTextDocument& target, const PictureSaver& save) {
    QTextDocument scratch;
    // The RTF is read against the same base font as the document the fragment goes into.
    scratch.setDefaultFont(target.defaultFont());
    Result<rtf::RtfExtras> extras = rtf::readRtf(rtf, scratch);
    if (!extras)
        return extras.error();
    QHash<QString, QString> names;
    for (const rtf::RtfPicture& picture : extras->pictures) {
        // The image is looked up in the scratch's resources by its RTF name; it is used both for
        // PNG conversion and to show the picture in target.
        const QImage image = scratch.resource(QTextDocument::ImageResource, QUrl(picture.name)).value<QImage>();
        std::optional<QString> stored;
        // Without a saver, or for a picture that was not decoded, stored stays empty and the
        // picture keeps its RTF name.
        if (save && picture.decoded) {
            // A "jpeg" picture keeps its own bytes as ".jpg" and a "png" picture keeps its bytes
            // as ".png"; any other format is re-encoded from the image as PNG.
            const QString extension = picture.format == "jpeg" ? QStringLiteral(".jpg") : QStringLiteral(".png");
            QByteArray data = picture.data;
            if (picture.format != "jpeg" && picture.format != "png") {
                data.clear();  // bitmaps are stored as PNG
                QBuffer buffer(&data);
                buffer.open(QIODevice::WriteOnly);
                image.save(&buffer, "PNG");
            }
            stored = save(data, extension);
        }
        // Target gets the image under the name that the fragment will carry, so the picture shows
        // once inserted; an unsaved picture exists only as a resource of target.
        const QString name = stored.value_or(picture.name);
        target.addResource(QTextDocument::ImageResource, QUrl(name), image);
        // The map goes from RTF name to stored name and holds stored pictures only.
        if (stored)
            names.insert(picture.name, *stored);
    }
    // The fragment is cut after renaming, so its images carry the stored names.
    renamePictures(scratch, names);
    return QTextDocumentFragment(&scratch);
}

QByteArray noteRtf(const QTextDocument& document, const QTextDocument* pictureSource) {
    rtf::RtfWriteOptions options;
    // When pictureSource is absent or is the document itself, the options are left at their
    // defaults.
    if (pictureSource && pictureSource != &document) {
        options.pictureBytes = [pictureSource](const QString& name) {
            const QVariant resource = pictureSource->resource(QTextDocument::ImageResource, QUrl(name));
            // Raw bytes in the resource are passed on unchanged; an image is encoded as PNG;
            // anything else gives empty bytes.
            if (resource.typeId() == QMetaType::QByteArray)
                return resource.toByteArray();
            QByteArray png;
            const QImage image = resource.value<QImage>();
            if (!image.isNull()) {
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                image.save(&buffer, "PNG");
            }
            return png;
        };
    }
    return rtf::writeRtf(document, options);
}

Result<QByteArray> NoteBodyRtf(KnowledgeBase& kb, const QByteArray& blob) {
    QTextDocument document;
    // An empty blob gives the RTF of an empty document.
    if (!blob.isEmpty()) {
        Result<NoteDocument> note = LoadNoteDocument(blob);
        if (!note)
            return note.error();
        loadHtmlInto(document, note->bodyHtml, note->layout);
    }
    rtf::RtfWriteOptions options;
    // The document built here has no loaded resources, so picture bytes are read by name straight
    // from the knowledge base while writeRtf runs.
    options.pictureBytes = [&kb](const QString& name) { return LoadPictureFromLink(kb, name); };
    return rtf::writeRtf(document, options);
}

Result<QByteArray> NoteBlobFromRtf(KnowledgeBase& kb, qint64 noteId, const QByteArray& currentBlob,
                                   const QByteArray& rtf) {
    if (!currentBlob.isEmpty()) {
        // A damaged note is not replaced: a repair may still save it.
        if (Result<NoteDocument> note = LoadNoteDocument(currentBlob); !note)
            return note.error();
    }
    QTextDocument document;
    const PictureSaver save = [&kb, noteId](const QByteArray& data,
                                            const QString& extension) -> std::optional<QString> {
        // Every picture is stored under the base name "Picture" and comes back named, for example,
        // "Attach:\<id>.png"; a failed store gives nullopt, and the picture keeps its RTF name.
        const Result<qint64> id = addPictureAttachment(kb, noteId, QStringLiteral("Picture"), extension, data);
        return id ? std::optional<QString>(attachmentPictureName(*id, extension)) : std::nullopt;
    };
    Result<QTextDocumentFragment> fragment = rtfNoteFragment(rtf, document, save);
    if (!fragment)
        return fragment.error();
    // The fragment goes into the empty document so that its stored HTML can be taken; that HTML
    // and currentBlob go to NoteBlobFromFileContent, which builds the new blob.
    QTextCursor(&document).insertFragment(*fragment);
    return NoteBlobFromFileContent(currentBlob, storedHtmlOf(document).toUtf8(), NoteSourceKind::Html);
}

}  // namespace kv::editor
