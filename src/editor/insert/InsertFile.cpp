/*
 * InsertFile checks that the path is a regular file and within the size limit, reads at most one
 * byte past the limit, and passes the bytes to InsertFileContent. InsertFileContent picks a kind
 * from the first eight bytes, then the suffix. RTF and plain text go straight into the cursor.
 * Notes, HTML and Markdown are first built in an InertDocument scratch whose resource loading
 * returns nothing; HTML and Markdown picture names are rewritten against the file's folder, and
 * the scratch document is then inserted as one fragment. Every failure returns a Status with a
 * translated message before the cursor is changed.
 */
#include "editor/insert/InsertFile.h"

#include "editor/note/NoteBody.h"
#include "editor/note/NoteDocument.h"
#include "editor/note/SourceLimits.h"
#include "i18n/Translator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>

namespace kv::editor {

namespace {

// A scratch document that never loads anything: pictures are kept by name and fetched by the
// note's own document after insertion, so reading a file reaches neither disk nor network.
class InertDocument : public QTextDocument {
protected:
    // An empty value for every resource request means no picture is fetched while parsing.
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

QString fileLabel(const QString& path) {
    // Only the file name is shown, in quotes, not the folder.
    return QLatin1Char('"') + QFileInfo(path).fileName() + QLatin1Char('"');
}

bool isRelativePictureName(const QString& name) {
    // Refused are empty names, rooted paths, fragment references beginning with '#', and any path
    // QDir treats as absolute, such as one with a drive letter.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) ||
        name.startsWith(QLatin1Char('#')) || QDir::isAbsolutePath(name))
        return false;
    // Any name with a URL scheme, such as "http:" or "data:", is not relative; "img/a.png" is.
    return QUrl(name).scheme().isEmpty();
}

// Relative picture names become paths in the file's folder, "file:" addresses plain paths.
void resolvePictureNames(QTextDocument& doc, const QString& folder) {
    struct Change {
        int start, length;
        QTextImageFormat format;
    };
    // Changes are collected first and applied after the walk, so the fragment iteration never runs
    // over a document that changes under it.
    QList<Change> changes;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.charFormat().isImageFormat())
                continue;
            QTextImageFormat image = f.charFormat().toImageFormat();
            const QString name = image.name();
            const QUrl url(name);
            QString resolved;
            if (url.isLocalFile())
                resolved = url.toLocalFile();
            else if (isRelativePictureName(name))
                resolved = QDir::cleanPath(QDir(folder).filePath(QUrl(name).path(QUrl::FullyDecoded)));
            // Names that cannot be resolved or stay the same are left untouched.
            if (resolved.isEmpty() || resolved == name)
                continue;
            image.setName(QDir::toNativeSeparators(resolved));
            changes.append({f.position(), f.length(), image});
        }
    }
    for (const Change& c : changes) {
        QTextCursor cursor(&doc);
        cursor.setPosition(c.start);
        cursor.setPosition(c.start + c.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(c.format);
    }
}

}  // namespace

InsertFileKind insertFileKindOf(const QString& path, const QByteArray& head) {
    // The first bytes win over the suffix: a ".txt" file starting with "{\rtf" is read as RTF.
    if (head.startsWith("KVNT"))
        return InsertFileKind::Note;
    if (head.startsWith("{\\rtf"))
        return InsertFileKind::Rtf;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("rtf"))
        return InsertFileKind::Rtf;
    if (suffix == QLatin1String("rvf"))
        return InsertFileKind::Note;  // without the magic: a damaged note, said so on reading
    if (suffix == QLatin1String("htm") || suffix == QLatin1String("html"))
        return InsertFileKind::Html;
    if (suffix == QLatin1String("md") || suffix == QLatin1String("markdown"))
        return InsertFileKind::Markdown;
    return InsertFileKind::PlainText;
}

QString decodeTextFile(const QByteArray& bytes, bool html) {
    // A byte-order mark settles the encoding before anything else.
    if (const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*marked);
        return decoder.decode(bytes);
    }
    if (html) {
        // A declared charset other than UTF-8 wins; a declared UTF-8 is checked like any text.
        QStringDecoder declared = QStringDecoder::decoderForHtml(bytes);
        // The charset is compared case-insensitively, so "utf-8" also falls through to the UTF-8
        // check below.
        if (declared.isValid() && qstricmp(declared.name(), "UTF-8") != 0)
            return declared.decode(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8.decode(bytes);
    // hasError() reports byte sequences that are not valid UTF-8; only then is another encoding
    // tried.
    if (!utf8.hasError())
        return text;
    QStringDecoder local(QStringConverter::System);
    text = local.decode(bytes);
    if (!local.hasError())
        return text;
    // The local code page is UTF-8 itself: fall back to the usual Western code page.
    QStringDecoder western("windows-1252");
    // The named code page may be unavailable in this Qt build, hence the validity check; Latin-1
    // is the last resort because it maps every byte to a character.
    if (western.isValid())
        return western.decode(bytes);
    QStringDecoder latin1(QStringConverter::Latin1);
    return latin1.decode(bytes);
}

bool looksBinary(const QByteArray& bytes) {
    // Text without a byte-order mark has no NUL bytes; pictures and programs nearly always do.
    return !QStringConverter::encodingForData(bytes) && bytes.left(64 * 1024).contains('\0');
}

Status InsertFile(QTextCursor& cursor, const QString& path, const PictureSaver& save) {
    const QFileInfo info(path);
    // Missing paths and folders are both refused here, before any opening is tried.
    if (!info.isFile())
        return makeError(NotFound,
                         i18n::text("inserts.cannotRead").arg(fileLabel(path), i18n::text("inserts.notAFile")));
    if (info.size() > kMaxInsertFileBytes)
        return makeError(InvalidArgument, i18n::text("inserts.tooLarge").arg(fileLabel(path)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return makeError(CannotOpen, i18n::text("inserts.cannotRead").arg(fileLabel(path), file.errorString()));
    // The file may have grown since it was looked at: read no more than allowed.
    const QByteArray content = file.read(kMaxInsertFileBytes + 1);
    if (content.size() > kMaxInsertFileBytes)
        return makeError(InvalidArgument, i18n::text("inserts.tooLarge").arg(fileLabel(path)));
    if (file.error() != QFileDevice::NoError)
        return makeError(Failed, i18n::text("inserts.cannotRead").arg(fileLabel(path), file.errorString()));
    return InsertFileContent(cursor, content, path, save);
}

Status InsertFileContent(QTextCursor& cursor, const QByteArray& content, const QString& path,
                         const PictureSaver& save) {
    // Checked again because this function can be called directly with bytes not read by
    // InsertFile.
    if (content.size() > kMaxInsertFileBytes)
        return makeError(InvalidArgument, i18n::text("inserts.tooLarge").arg(fileLabel(path)));
    const InsertFileKind kind = insertFileKindOf(path, content.left(8));
    InertDocument scratch;
    // Text in the file that sets no font of its own is laid out in the note's default font.
    scratch.setDefaultFont(cursor.document() ? cursor.document()->defaultFont() : scratch.defaultFont());
    switch (kind) {
        case InsertFileKind::Rtf: {
            // The RTF reader needs the destination document, so a cursor without one is refused
            // with an empty message.
            if (!cursor.document())
                return makeError(InvalidArgument, QString());
            const Result<QTextDocumentFragment> fragment = rtfNoteFragment(content, *cursor.document(), save);
            if (!fragment)
                return makeError(Damaged, i18n::text("inserts.damaged").arg(fileLabel(path)));
            cursor.beginEditBlock();
            cursor.insertFragment(*fragment);
            cursor.endEditBlock();
            return {};
        }
        case InsertFileKind::Note: {
            const Result<NoteDocument> note = LoadNoteDocument(content);
            if (!note)
                return makeError(Damaged, i18n::text("inserts.damaged").arg(fileLabel(path)));
            // A note's body is HTML and is loaded with its layout into the scratch document.
            loadHtmlInto(scratch, note->bodyHtml, note->layout);
            break;
        }
        case InsertFileKind::Html: {
            const QString html = decodeTextFile(content, true);
            // checkSourceShape refuses an overly complex source before it is parsed.
            if (!checkSourceShape(html, NoteSourceKind::Html))
                return makeError(InvalidArgument, i18n::text("inserts.tooComplex").arg(fileLabel(path)));
            scratch.setHtml(html);
            resolvePictureNames(scratch, QFileInfo(path).absolutePath());
            break;
        }
        case InsertFileKind::Markdown: {
            const QString markdown = decodeTextFile(content);
            if (!checkSourceShape(markdown, NoteSourceKind::Markdown))
                return makeError(InvalidArgument, i18n::text("inserts.tooComplex").arg(fileLabel(path)));
            scratch.setMarkdown(markdown);
            resolvePictureNames(scratch, QFileInfo(path).absolutePath());
            break;
        }
        case InsertFileKind::PlainText: {
            // The binary check applies only to plain text; other kinds are judged by their own
            // parsers.
            if (looksBinary(content))
                return makeError(InvalidArgument, i18n::text("inserts.notText").arg(fileLabel(path)));
            QString text = decodeTextFile(content);
            // CRLF is replaced first, then lone CR: "a\r\nb\rc" becomes "a\nb\nc", and insertText
            // turns each '\n' into a paragraph break.
            text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
            cursor.beginEditBlock();
            cursor.insertText(text);
            cursor.endEditBlock();
            return {};
        }
    }
    cursor.beginEditBlock();
    cursor.insertFragment(QTextDocumentFragment(&scratch));
    cursor.endEditBlock();
    return {};
}

}  // namespace kv::editor
