#pragma once
// Between stored notes and rich-text documents: setting up a never-edited note, putting a body
// into a QTextDocument and taking it out again, and turning outside text (plain text, Markdown,
// HTML) into a stored note body.
//
// For importers (kvrtool put, the tree's import of a folder): read the file's bytes, then
//     auto kind = noteSourceKindForPath(path);            // .txt .md .markdown .htm .html
//     auto blob = NoteBlobFromFileContent({}, bytes, *kind);  // {}: a new note
//     WriteNoteText(kb, nodeId, *blob);
// Passing the note's current blob instead of {} replaces only the body and keeps the header,
// the footer, the page layout and the document properties. A damaged current blob is an error:
// it is never replaced by accident. An import of many files uses one NoteFileConverter, which
// reads the settings once and may convert on several threads at once.

#include "common/Result.h"
#include "editor/note/NoteDocument.h"

#include <memory>
#include <optional>
#include <vector>

class QTextDocument;

namespace kv::editor {

enum class NoteSourceKind { PlainText, Markdown, Html };

// By file extension, case-insensitive; nullopt for anything else.
std::optional<NoteSourceKind> noteSourceKindForPath(const QString& path);

// What a never-edited note is set up with (from the program's current state).
struct NewNoteSettings {
    QString fontName;  // "DefaultFont"/"Name"
    int fontSize = 0;  // "DefaultFont"/"Size"
    int viewMode = 0;  // 0 Normal, 1 Web, 2 Pages, 3 Preview
    int zoomMode = 2;  // 0 full page, 1 page width, 2 custom
    int pageFormat = 7;
    bool pageNoVisible = true;
    int pageNoHAlign = 1;
    int pageNoVAlign = 1;
    QString pageNoFontName = QStringLiteral("Tahoma");
    int pageNoFontSize = 8;
    bool pageNoBold = true, pageNoItalic = false, pageNoUnderline = false, pageNoStrikeOut = false;
};

// An empty note with the document properties of a set-up note written in their fixed order.
NoteDocument newNoteDocument(const NewNoteSettings& settings);

// Puts a stored document (body, header or footer HTML) into `doc` with the note's default font.
void loadHtmlInto(QTextDocument& doc, const QString& html, const PageLayout& layout);
// Stored HTML cut into complete HTML documents of about `pieceChars` characters each, between two
// top-level paragraphs, lists or tables, each with the head and body tag of the whole. Parsing
// the pieces one by one keeps the parser's working memory to one piece's worth (Qt's parser
// needs some 30 times the size of the HTML). HTML that cannot be cut is one piece.
QStringList splitStoredHtml(const QString& html, qsizetype pieceChars);
// Puts a body that was loaded into other documents (by loadHtmlInto of the pieces of
// splitStoredHtml, on a worker thread) into `doc`, piece after piece, with the note's default
// font and kept out of the undo history; `doc` then holds what loadHtmlInto of the whole HTML
// would have given it. Each piece is freed as soon as it is in.
void copyLoadedBodyInto(QTextDocument& doc, std::vector<std::unique_ptr<QTextDocument>>& pieces,
                        const PageLayout& layout);
// The same in steps: startLoadedBody empties `doc` and gives it the note's default font, then
// appendLoadedPiece puts in each piece in turn (undo recording is the caller's to switch off).
void startLoadedBody(QTextDocument& doc, const PageLayout& layout);
void appendLoadedPiece(QTextDocument& doc, const QTextDocument& piece);
// The stored form of a document's content.
QString storedHtmlOf(const QTextDocument& doc);

// Outside bytes as text: a byte-order mark or an HTML charset wins, else UTF-8.
QString decodeSourceBytes(const QByteArray& bytes, NoteSourceKind kind);
// The body HTML for outside text of the given kind.
QString bodyHtmlFromSource(const QString& content, NoteSourceKind kind, const PageLayout& layout);

// The stored blob after replacing the body of `currentBlob` (empty: a new note, set up with the
// "DefaultFont" of the settings store, or with `newNote`) by `content`. Thread-safe when given
// `newNote`: the settings store is not read.
Result<QByteArray> NoteBlobFromFileContent(const QByteArray& currentBlob, const QByteArray& content,
                                           NoteSourceKind kind);
Result<QByteArray> NoteBlobFromFileContent(const QByteArray& currentBlob, const QByteArray& content,
                                           NoteSourceKind kind, const NewNoteSettings& newNote);
// What a new note gets from the settings store: the "DefaultFont" the user chose, if any.
NewNoteSettings newNoteSettingsFromStore();

// Stored blobs of new notes from files, for imports of many files.
class NoteFileConverter {
public:
    // Reads the settings of new notes once.
    NoteFileConverter();
    explicit NoteFileConverter(NewNoteSettings newNote) : m_newNote(std::move(newNote)) {}

    // The blob of a new note holding the text of a .txt, .md or .html file; nullopt for a file of
    // another kind. Safe to call from several threads at once.
    Result<std::optional<QByteArray>> blobFromFile(const QString& filePath) const;

private:
    NewNoteSettings m_newNote;
};
// The body of a stored note as HTML or as plain text; an empty blob gives an empty body.
Result<QString> NoteBodyText(const QByteArray& blob, bool asHtml);

}  // namespace kv::editor

namespace kv {
class KnowledgeBase;
}

namespace kv::editor {
// Stores the text of a .txt, .md or .html file as the body of note `nodeId` (set up as a new
// note). Files of other kinds leave the note as it is.
Status WriteNoteBodyFromFile(KnowledgeBase& kb, qint64 nodeId, const QString& filePath);
}  // namespace kv::editor
