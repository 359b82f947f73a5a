/*
 * Moves note bodies between the stored HTML form and outside forms. Plain text, Markdown and HTML
 * files come in; plain text or HTML goes out. The file suffix picks a NoteSourceKind. The bytes
 * are size-checked, decoded by the encoding they announce, shape-checked, then run through a
 * QTextDocument whose default font comes from the note's PageLayout. loadHtmlInto and storedHtmlOf
 * are the two halves of each round trip: one sets the font before the HTML and then runs
 * styleStatesToCodes; the other runs styleCodesToStates and strips the root-frame table. A note
 * made from scratch takes its page and page-number properties from NewNoteSettings.
 */
#include "editor/NoteBody.h"

#include "app/SettingsStore.h"
#include "editor/NoteText.h"
#include "editor/PlainTextHtml.h"
#include "editor/SourceLimits.h"
#include "editor/StyleTemplates.h"
#include "store/BoolText.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QStringDecoder>
#include <QRegularExpression>
#include <QTextDocument>

namespace kv::editor {

// Only the suffix counts, compared case-insensitively: "Note.MD" gives Markdown and "a.htm" gives
// Html. Any other suffix, or none, gives nullopt.
std::optional<NoteSourceKind> noteSourceKindForPath(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("txt"))
        return NoteSourceKind::PlainText;
    if (suffix == QLatin1String("md") || suffix == QLatin1String("markdown"))
        return NoteSourceKind::Markdown;
    if (suffix == QLatin1String("htm") || suffix == QLatin1String("html"))
        return NoteSourceKind::Html;
    return std::nullopt;
}

NoteDocument newNoteDocument(const NewNoteSettings& s)
{
    NoteDocument note;
    // The page format is masked with 127. The same masked value goes into the PageFormat property
    // below, so the layout and the property agree.
    note.layout.pageFormat = s.pageFormat & 127;
    note.layout.defaultFontName = s.fontName;
    note.layout.defaultFontSize = s.fontSize;
    note.setProperty(QStringLiteral("ViewMode"), QString::number(s.viewMode));
    note.setProperty(QStringLiteral("ZoomMode"), QString::number(s.zoomMode));
    note.setProperty(QStringLiteral("PageFormat"), QString::number(s.pageFormat & 127));
    note.setProperty(QStringLiteral("PageNoVisible"), boolText(s.pageNoVisible));
    note.setProperty(QStringLiteral("PageNoFirst"), QStringLiteral("1"));
    note.setProperty(QStringLiteral("PageNoFromNumber"), QStringLiteral("1"));
    note.setProperty(QStringLiteral("PageNoHAlign"), QString::number(s.pageNoHAlign));
    note.setProperty(QStringLiteral("PageNoVAlign"), QString::number(s.pageNoVAlign));
    note.setProperty(QStringLiteral("PageNoFontName"),
                     s.pageNoFontName.isEmpty() ? QStringLiteral("Tahoma") : s.pageNoFontName);
    note.setProperty(QStringLiteral("PageNoFontSize"), QString::number(s.pageNoFontSize));
    note.setProperty(QStringLiteral("PageNoFontStyleBold"), boolText(s.pageNoBold));
    note.setProperty(QStringLiteral("PageNoFontStyleItalic"), boolText(s.pageNoItalic));
    note.setProperty(QStringLiteral("PageNoFontStyleUnderline"), boolText(s.pageNoUnderline));
    note.setProperty(QStringLiteral("PageNoFontStyleStrikeOut"), boolText(s.pageNoStrikeOut));
    return note;
}

// An empty family name, or a size of zero or less, keeps the document's existing default for that
// part of the font.
void loadHtmlInto(QTextDocument& doc, const QString& html, const PageLayout& layout)
{
    QFont font = doc.defaultFont();
    if (!layout.defaultFontName.isEmpty())
        font.setFamilies({layout.defaultFontName});
    if (layout.defaultFontSize > 0)
        font.setPointSize(layout.defaultFontSize);
    doc.setDefaultFont(font);
    doc.setHtml(html);
    // Works on the loaded text, so it comes after setHtml. storedHtmlOf runs the reverse step
    // before exporting.
    styleStatesToCodes(doc);
}

QString storedHtmlOf(const QTextDocument& doc)
{
    // An empty document is stored as an empty string, not as toHtml's skeleton.
    if (doc.isEmpty())
        return QString();
    styleCodesToStates(doc);
    // The page margins the editor keeps in the root frame belong to the page set-up, which is
    // stored on its own; the exporter writes them as a wrapping table that is left out here.
    QString html = doc.toHtml();
    // Captures the body tag's attributes in group 1, followed by the root table, its row and its
    // borderless cell. It is static so the pattern is compiled once.
    static const QRegularExpression rootTable(
        QStringLiteral("<body([^>]*)>\n<table style=\"-qt-table-type: root;[^\"]*\">\n<tr>\n<td style=\"border: none;\">"));
    const QRegularExpressionMatch open = rootTable.match(html);
    static const QString close = QStringLiteral("</td></tr></table></body></html>");
    // Both ends must match, or the HTML is returned as exported. Cutting the tail first leaves the
    // matched opening's offsets valid for the replacement. Example: <body style="x">, the wrapper,
    // "…" and the closing tags become <body style="x">…</body></html>.
    if (open.hasMatch() && html.endsWith(close)) {
        html.chop(close.size());
        html.append(QStringLiteral("</body></html>"));
        html.replace(open.capturedStart(), open.capturedLength(), QStringLiteral("<body%1>").arg(open.captured(1)));
    }
    return html;
}

QString decodeSourceBytes(const QByteArray& bytes, NoteSourceKind kind)
{
    // For HTML, encodingForHtml also reads a charset declared in the markup; for other kinds,
    // encodingForData looks for a byte-order mark. When neither finds an encoding, the bytes are
    // read as UTF-8.
    std::optional<QStringConverter::Encoding> encoding =
        kind == NoteSourceKind::Html ? QStringConverter::encodingForHtml(bytes) : QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    return decoder.decode(bytes);
}

QString bodyHtmlFromSource(const QString& content, NoteSourceKind kind, const PageLayout& layout)
{
    if (kind == NoteSourceKind::PlainText) {
        // An object mark in plain text stands for no object; rich text would drop the whole
        // text around it, so it is kept as the visible replacement character.
        constexpr QChar objectMark(0xFFFC);
        // After the replacement no object mark is left, so the recursion goes only one level deep.
        if (content.contains(objectMark))
            return bodyHtmlFromSource(QString(content).replace(objectMark, QChar(0xFFFD)), kind, layout);
        // When plainTextStoredHtml gives nothing, the text goes through a QTextDocument like the
        // other kinds.
        if (std::optional<QString> direct = plainTextStoredHtml(content, layout))
            return *std::move(direct);
    }
    QTextDocument doc;
    // Loading empty HTML sets the note's default font before the content is parsed.
    loadHtmlInto(doc, QString(), layout);
    switch (kind) {
    case NoteSourceKind::PlainText:
        doc.setPlainText(content);
        break;
    case NoteSourceKind::Markdown:
        doc.setMarkdown(content);
        break;
    case NoteSourceKind::Html:
        doc.setHtml(content);
        break;
    }
    // One more pass through the stored form makes this the editor's own normalised HTML, so
    // that opening and saving the note again gives the same bytes.
    const QString first = storedHtmlOf(doc);
    loadHtmlInto(doc, first, layout);
    return storedHtmlOf(doc);
}

Result<QByteArray> NoteBlobFromFileContent(const QByteArray& currentBlob, const QByteArray& content,
                                           NoteSourceKind kind)
{
    // The size is checked on the raw bytes before decoding, and the shape on the decoded text.
    // Either failure returns its error before any note is built.
    KV_TRY(checkSourceSize(content.size(), kind));
    const QString text = decodeSourceBytes(content, kind);
    KV_TRY(checkSourceShape(text, kind));
    NoteDocument note;
    // An empty current blob starts a new note with the default-font settings. Otherwise the stored
    // note is loaded, so its layout and properties stay and only bodyHtml is replaced.
    if (currentBlob.isEmpty()) {
        // The user's default font of new notes, when one was chosen.
        NewNoteSettings settings;
        settings.fontName = settings::ReadString(QStringLiteral("DefaultFont"), QStringLiteral("Name"), QString());
        // Without a chosen size, the document size the editor uses where the desktop says nothing.
        settings.fontSize = settings::ReadInteger(QStringLiteral("DefaultFont"), QStringLiteral("Size"), 11);
        note = newNoteDocument(settings);
    } else {
        auto loaded = LoadNoteDocument(currentBlob);
        if (!loaded)
            return loaded.error();
        note = std::move(*loaded);
    }
    // Uses the layout, and so the default font, of the new or loaded note.
    note.bodyHtml = bodyHtmlFromSource(text, kind, note.layout);
    return SaveNoteDocument(note);
}

Result<QString> NoteBodyText(const QByteArray& blob, bool asHtml)
{
    // An empty blob is an empty body in either form, not an error.
    if (blob.isEmpty())
        return QString();
    auto note = LoadNoteDocument(blob);
    if (!note)
        return note.error();
    if (asHtml)
        return note->bodyHtml;
    QTextDocument doc;
    // Goes through loadHtmlInto so the layout's font and the style step apply as they do in
    // editing. toPlainText then drops the formatting.
    loadHtmlInto(doc, note->bodyHtml, note->layout);
    return doc.toPlainText();
}

}  // namespace kv::editor

namespace kv::editor {

Status WriteNoteBodyFromFile(KnowledgeBase& kb, qint64 nodeId, const QString& filePath)
{
    // A file whose suffix names no known kind is skipped with success, not reported as an error.
    const std::optional<NoteSourceKind> kind = noteSourceKindForPath(filePath);
    if (!kind)
        return {};
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return makeError(Failed, QStringLiteral("%1: %2").arg(filePath, file.errorString()));
    // Uses the file's size before readAll, so an oversized file is refused without being read.
    // NoteBlobFromFileContent checks again on the bytes actually read.
    if (Status size = checkSourceSize(file.size(), *kind); !size)
        return makeError(size.error().code, QStringLiteral("%1: %2").arg(filePath, size.error().message));
    // Passing an empty current blob builds a new note document instead of merging into whatever
    // the node already holds.
    Result<QByteArray> blob = NoteBlobFromFileContent({}, file.readAll(), *kind);
    if (!blob)
        return makeError(blob.error().code, QStringLiteral("%1: %2").arg(filePath, blob.error().message));
    return WriteNoteText(kb, nodeId, *blob);
}

}  // namespace kv::editor
