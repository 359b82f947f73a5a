#include "editor/note/NoteBody.h"

#include "common/SettingsStore.h"
#include "editor/note/NoteText.h"
#include "editor/note/PlainTextHtml.h"
#include "editor/note/SourceLimits.h"
#include "editor/note/StyleTemplates.h"
#include "store/BoolText.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace kv::editor {

std::optional<NoteSourceKind> noteSourceKindForPath(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("txt"))
        return NoteSourceKind::PlainText;
    if (suffix == QLatin1String("md") || suffix == QLatin1String("markdown"))
        return NoteSourceKind::Markdown;
    if (suffix == QLatin1String("htm") || suffix == QLatin1String("html"))
        return NoteSourceKind::Html;
    return std::nullopt;
}

NoteDocument newNoteDocument(const NewNoteSettings& s) {
    NoteDocument note;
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

void loadHtmlInto(QTextDocument& doc, const QString& html, const PageLayout& layout) {
    QFont font = doc.defaultFont();
    if (!layout.defaultFontName.isEmpty())
        font.setFamilies({layout.defaultFontName});
    if (layout.defaultFontSize > 0)
        font.setPointSize(layout.defaultFontSize);
    doc.setDefaultFont(font);
    doc.setHtml(html);
    styleStatesToCodes(doc);
}

namespace {

// `tag` ("<p", "</table") stands at `at` as a whole name: a blank, '>' or '/' follows.
bool startsWithTag(const QString& html, qsizetype at, QLatin1String tag) {
    if (!QStringView(html).sliced(at).startsWith(tag))
        return false;
    const qsizetype after = at + tag.size();
    return after < html.size() && (html.at(after) == u' ' || html.at(after) == u'>' || html.at(after) == u'/');
}

// A top-level block starts at `at` (just after a line break), as the stored form writes them.
bool blockStartsAt(const QString& html, qsizetype at) {
    static const QLatin1String blocks[] = {QLatin1String("<p"),     QLatin1String("<h1"), QLatin1String("<h2"),
                                           QLatin1String("<h3"),    QLatin1String("<h4"), QLatin1String("<h5"),
                                           QLatin1String("<h6"),    QLatin1String("<ul"), QLatin1String("<ol"),
                                           QLatin1String("<table"), QLatin1String("<hr"), QLatin1String("<pre")};
    for (QLatin1String tag : blocks)
        if (startsWithTag(html, at, tag))
            return true;
    return false;
}

// Every piece after the first starts with an empty paragraph: a copied document's first paragraph
// joins the paragraph it is inserted into, keeping that one's format, so this stands in for the
// last paragraph of the piece before and the real first paragraph keeps its own format.
const QString kPieceBreak = QStringLiteral("\n<p style=\"-qt-paragraph-type:empty;\"><br /></p>");

}  // namespace

QStringList splitStoredHtml(const QString& html, qsizetype pieceChars) {
    const qsizetype bodyTag = html.indexOf(QLatin1String("<body"));
    const qsizetype contentStart = bodyTag < 0 ? -1 : html.indexOf(u'>', bodyTag) + 1;
    const qsizetype contentEnd = html.lastIndexOf(QLatin1String("</body>"));
    if (contentStart <= 0 || contentEnd < contentStart || contentEnd - contentStart <= pieceChars)
        return {html};
    const QString head = html.left(contentStart);
    const QString tail = html.mid(contentEnd);
    QStringList pieces;
    qsizetype pieceStart = contentStart;
    // Open containers (tables, lists, preformatted text): never cut inside one.
    int depth = 0;
    static const QLatin1String opening[] = {QLatin1String("<table"), QLatin1String("<ul"), QLatin1String("<ol"),
                                            QLatin1String("<pre")};
    static const QLatin1String closing[] = {QLatin1String("</table"), QLatin1String("</ul"), QLatin1String("</ol"),
                                            QLatin1String("</pre")};
    for (qsizetype at = html.indexOf(u'<', contentStart); at >= 0 && at < contentEnd; at = html.indexOf(u'<', at + 1)) {
        if (depth == 0 && at - pieceStart >= pieceChars && html.at(at - 1) == u'\n' && blockStartsAt(html, at)) {
            pieces.append(head + (pieces.isEmpty() ? QString() : kPieceBreak) +
                          html.mid(pieceStart, at - 1 - pieceStart) + tail);
            pieceStart = at - 1;
        }
        for (int kind = 0; kind < 4; ++kind) {
            if (startsWithTag(html, at, opening[kind]))
                ++depth;
            else if (startsWithTag(html, at, closing[kind]))
                --depth;
        }
    }
    pieces.append(head + (pieces.isEmpty() ? QString() : kPieceBreak) + html.mid(pieceStart, contentEnd - pieceStart) +
                  tail);
    return pieces;
}

void startLoadedBody(QTextDocument& doc, const PageLayout& layout) {
    loadHtmlInto(doc, QString(), layout);
}

void appendLoadedPiece(QTextDocument& doc, const QTextDocument& piece) {
    // The empty paragraph a later piece starts with merges into the last paragraph so far.
    QTextCursor cursor(&doc);
    cursor.movePosition(QTextCursor::End);
    cursor.insertFragment(QTextDocumentFragment(&piece));
}

void copyLoadedBodyInto(QTextDocument& doc, std::vector<std::unique_ptr<QTextDocument>>& pieces,
                        const PageLayout& layout) {
    startLoadedBody(doc, layout);
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    for (auto& piece : pieces) {
        appendLoadedPiece(doc, *piece);
        piece.reset();
    }
    doc.setUndoRedoEnabled(undo);
}

QString storedHtmlOf(const QTextDocument& doc) {
    if (doc.isEmpty())
        return QString();
    styleCodesToStates(doc);
    // The page margins the editor keeps in the root frame belong to the page set-up, which is
    // stored on its own; the exporter writes them as a wrapping table that is left out here.
    QString html = doc.toHtml();
    static const QRegularExpression rootTable(QStringLiteral(
        "<body([^>]*)>\n<table style=\"-qt-table-type: root;[^\"]*\">\n<tr>\n<td style=\"border: none;\">"));
    const QRegularExpressionMatch open = rootTable.match(html);
    static const QString close = QStringLiteral("</td></tr></table></body></html>");
    if (open.hasMatch() && html.endsWith(close)) {
        html.chop(close.size());
        html.append(QStringLiteral("</body></html>"));
        html.replace(open.capturedStart(), open.capturedLength(), QStringLiteral("<body%1>").arg(open.captured(1)));
    }
    return html;
}

QString decodeSourceBytes(const QByteArray& bytes, NoteSourceKind kind) {
    std::optional<QStringConverter::Encoding> encoding = kind == NoteSourceKind::Html
                                                             ? QStringConverter::encodingForHtml(bytes)
                                                             : QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    return decoder.decode(bytes);
}

QString bodyHtmlFromSource(const QString& content, NoteSourceKind kind, const PageLayout& layout) {
    // One conversion: the editor's HTML of a document read from outside is already a fixed point
    // of loading and saving, so the note opened and saved again gives the same bytes.
    if (kind == NoteSourceKind::PlainText) {
        // An object mark in plain text stands for no object; rich text would drop the whole
        // text around it, so it is kept as the visible replacement character.
        constexpr QChar objectMark(0xFFFC);
        if (content.contains(objectMark))
            return bodyHtmlFromSource(QString(content).replace(objectMark, QChar(0xFFFD)), kind, layout);
        if (std::optional<QString> direct = plainTextStoredHtml(content, layout))
            return *std::move(direct);
    }
    QTextDocument doc;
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
    return storedHtmlOf(doc);
}

NewNoteSettings newNoteSettingsFromStore() {
    // The user's default font of new notes, when one was chosen.
    NewNoteSettings settings;
    settings.fontName = settings::ReadString(QStringLiteral("DefaultFont"), QStringLiteral("Name"), QString());
    // Without a chosen size, the document size the editor uses where the desktop says nothing.
    settings.fontSize = settings::ReadInteger(QStringLiteral("DefaultFont"), QStringLiteral("Size"), 11);
    return settings;
}

Result<QByteArray> NoteBlobFromFileContent(const QByteArray& currentBlob, const QByteArray& content,
                                           NoteSourceKind kind, const NewNoteSettings& newNote) {
    KV_TRY(checkSourceSize(content.size(), kind));
    const QString text = decodeSourceBytes(content, kind);
    KV_TRY(checkSourceShape(text, kind));
    NoteDocument note;
    if (currentBlob.isEmpty()) {
        note = newNoteDocument(newNote);
    } else {
        auto loaded = LoadNoteDocument(currentBlob);
        if (!loaded)
            return loaded.error();
        note = std::move(*loaded);
    }
    note.bodyHtml = bodyHtmlFromSource(text, kind, note.layout);
    return SaveNoteDocument(note);
}

Result<QByteArray> NoteBlobFromFileContent(const QByteArray& currentBlob, const QByteArray& content,
                                           NoteSourceKind kind) {
    return NoteBlobFromFileContent(currentBlob, content, kind,
                                   currentBlob.isEmpty() ? newNoteSettingsFromStore() : NewNoteSettings{});
}

NoteFileConverter::NoteFileConverter() : m_newNote(newNoteSettingsFromStore()) {}

Result<std::optional<QByteArray>> NoteFileConverter::blobFromFile(const QString& filePath) const {
    const std::optional<NoteSourceKind> kind = noteSourceKindForPath(filePath);
    if (!kind)
        return std::optional<QByteArray>();
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return makeError(Failed, QStringLiteral("%1: %2").arg(filePath, file.errorString()));
    if (Status size = checkSourceSize(file.size(), *kind); !size)
        return makeError(size.error().code, QStringLiteral("%1: %2").arg(filePath, size.error().message));
    Result<QByteArray> blob = NoteBlobFromFileContent({}, file.readAll(), *kind, m_newNote);
    if (!blob)
        return makeError(blob.error().code, QStringLiteral("%1: %2").arg(filePath, blob.error().message));
    return std::optional<QByteArray>(std::move(*blob));
}

Result<QString> NoteBodyText(const QByteArray& blob, bool asHtml) {
    if (blob.isEmpty())
        return QString();
    auto note = LoadNoteDocument(blob);
    if (!note)
        return note.error();
    if (asHtml)
        return note->bodyHtml;
    QTextDocument doc;
    loadHtmlInto(doc, note->bodyHtml, note->layout);
    return doc.toPlainText();
}

}  // namespace kv::editor

namespace kv::editor {

Status WriteNoteBodyFromFile(KnowledgeBase& kb, qint64 nodeId, const QString& filePath) {
    auto blob = NoteFileConverter().blobFromFile(filePath);
    if (!blob)
        return blob.error();
    if (!*blob)
        return {};
    return WriteNoteText(kb, nodeId, **blob);
}

}  // namespace kv::editor
