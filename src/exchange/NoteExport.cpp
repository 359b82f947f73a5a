/*
 * Writes one note to a file. noteFileFormatForPath picks the format from the extension, and
 * writeNoteFile hands each format to its writer: the stored note document as is, RTF and text made
 * from that document, an HTML page with a folder beside it for pictures and attachments, an MHT
 * archive with the pictures inside, or a PDF. The HTML page and the MHT archive both come from
 * noteHtmlPage, each with its own hooks for links and pictures.
 */
#include "exchange/NoteExport.h"

#include "editor/note/NoteBody.h"
#include "editor/note/NotePictures.h"
#include "editor/note/NoteRtf.h"
#include "exchange/ExportLinks.h"
#include "exchange/MhtArchive.h"
#include "exchange/NotePdf.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace kv::exchange {
namespace {

Status writeHtml(const NoteExportSource& source, const QString& path) {
    const QFileInfo target(path);
    // For "/docs/My note.html" the folder is "/docs/My note.files", and the page links to it as
    // "My%20note.files/".
    const QString filesName = target.completeBaseName() + QStringLiteral(".files");
    const QString filesDir = target.dir().filePath(filesName);
    // Numbers the pictures written to the folder. The hooks hold a pointer to it, so it must
    // outlive the noteHtmlPage call.
    std::atomic<int> pictures{0};
    ExportFolders folders;
    folders.attachmentUrl = QString::fromUtf8(QUrl::toPercentEncoding(filesName)) + u'/';
    folders.picturesDir = filesDir;
    folders.picturesUrl = folders.attachmentUrl;
    folders.picturePrefix = QStringLiteral("img");
    folders.pictureCounter = &pictures;
    QList<AttachmentRef> referenced;
    // exportHooks fills `referenced` with the attachments the page links to. They are written only
    // after the page itself.
    const QByteArray page = noteHtmlPage(source.note, source.title, exportHooks(folders, referenced));
    KV_TRY(writeExportFile(path, page));
    // Without a knowledge base there is nothing to read attachments from, so the page alone is the
    // result.
    if (!source.knowledgeBase)
        return {};
    Result<int> written = writeAttachmentFiles(*source.knowledgeBase, referenced, filesDir);
    return written ? Status() : Status(written.error());
}

QByteArray crLfText(const QString& text) {
    QString out = text;
    // Pairs become a single LF first, so that the next step does not turn CR LF into CR CR LF:
    // "a\r\nb\nc" ends as "a\r\nb\r\nc".
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(u'\n', QLatin1String("\r\n"));
    return out.toUtf8();
}

}  // namespace

std::optional<NoteFileFormat> noteFileFormatForPath(const QString& path) {
    // Only the part after the last dot counts: "Notes.tar.MHT" is Mht, and a name without a dot
    // gives nullopt.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("rvf"))
        return NoteFileFormat::Rvf;
    if (suffix == QLatin1String("rtf"))
        return NoteFileFormat::Rtf;
    if (suffix == QLatin1String("txt"))
        return NoteFileFormat::Text;
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return NoteFileFormat::Html;
    if (suffix == QLatin1String("mht") || suffix == QLatin1String("mhtml"))
        return NoteFileFormat::Mht;
    if (suffix == QLatin1String("pdf"))
        return NoteFileFormat::Pdf;
    return std::nullopt;
}

Result<QByteArray> noteMht(const NoteExportSource& source) {
    QList<MhtPart> parts;
    // Holds the first picture error. A hook cannot stop noteHtmlPage, so the page is still built
    // to its end and the error is returned afterwards.
    std::optional<Error> failure;
    NoteHtmlHooks hooks;
    // Links lead where they lead in a page of its own; attachments stay outside the archive.
    QList<AttachmentRef> referenced;
    ExportFolders folders;
    const NoteHtmlHooks pageHooks = exportHooks(folders, referenced);
    // A nullopt from this hook removes the href, while the linked text stays in the page.
    hooks.link = [&pageHooks](const QString& target) -> std::optional<QString> {
        const std::optional<QString> href = pageHooks.link(target);
        // An attachment has no place to be linked to inside one archive.
        if (href && target.startsWith(QString::fromUtf16(editor::kAttachPrefix)))
            return std::nullopt;
        return href;
    };
    hooks.picture = [&](const QString& name) -> QString {
        // After a failure the remaining pictures are left as they are. So is a picture without a
        // name.
        if (failure || name.isEmpty())
            return name;
        const QByteArray data =
            source.knowledgeBase ? editor::LoadPictureFromLink(*source.knowledgeBase, name) : QByteArray();
        if (data.isEmpty())
            return name;  // nothing to embed (an address on the web stays one)
        // The part number is the count of parts so far, so parts are numbered 0, 1, 2 in the order
        // the page meets them. A picture met twice is embedded twice.
        Result<MhtPart> part = mhtPicturePart(data, int(parts.size()));
        if (!part) {
            failure = part.error();
            return name;
        }
        parts.append(*part);
        return QStringLiteral("cid:") + part->name;
    };
    const QByteArray html = noteHtmlPage(source.note, source.title, hooks);
    if (failure)
        return *failure;
    return mhtArchive(source.title, html, parts);
}

Status writeNoteFile(const NoteExportSource& source, const QString& path, NoteFileFormat format) {
    switch (format) {
        case NoteFileFormat::Rvf:
            // The stored note document is written as it is, with no conversion.
            return writeExportFile(path, editor::SaveNoteDocument(source.note));
        case NoteFileFormat::Rtf: {
            // RTF needs the knowledge base to read the pictures, so it refuses to run without one.
            if (!source.knowledgeBase)
                return makeError(InvalidArgument, QStringLiteral("No knowledge base for the pictures.")).withPath(path);
            Result<QByteArray> rtf = editor::NoteBodyRtf(*source.knowledgeBase, editor::SaveNoteDocument(source.note));
            if (!rtf)
                return Error(rtf.error()).withPath(path);
            return writeExportFile(path, *rtf);
        }
        case NoteFileFormat::Text: {
            Result<QString> text = editor::NoteBodyText(editor::SaveNoteDocument(source.note), false);
            if (!text)
                return Error(text.error()).withPath(path);
            return writeExportFile(path, crLfText(*text));
        }
        case NoteFileFormat::Html:
            return writeHtml(source, path);
        case NoteFileFormat::Mht: {
            Result<QByteArray> mht = noteMht(source);
            if (!mht)
                return Error(mht.error()).withPath(path);
            return writeExportFile(path, *mht);
        }
        case NoteFileFormat::Pdf: {
            NotePdfSource pdf;
            pdf.note = &source.note;
            pdf.knowledgeBase = source.knowledgeBase;
            pdf.noteId = source.noteId;
            pdf.title = source.title;
            return writeNotePdf(pdf, path);
        }
    }
    // Reached only with a value outside the enumerators, since every case above returns.
    return makeError(Unsupported, QStringLiteral("Unknown export format")).withPath(path);
}

}  // namespace kv::exchange
