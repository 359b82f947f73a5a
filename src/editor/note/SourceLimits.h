#pragma once
// Limits on outside text before it becomes a note. Qt's rich-text readers take time that grows
// with the square of the nesting depth and memory that grows steeply with table cells, so a
// hostile or broken file could hang the import or exhaust memory. The limits sit far beyond
// what written documents reach; beyond them the text is refused with a message naming the limit,
// before any conversion starts.

#include "common/Result.h"
#include "editor/note/NoteBody.h"

#include <QByteArray>
#include <QString>

namespace kv::editor {

struct SourceLimits {
    qsizetype maxPlainBytes = qsizetype(256) << 20;  // a plain-text file, written directly
    qsizetype maxRichBytes = qsizetype(32) << 20;    // HTML and Markdown, read as rich text
    int maxDepth = 512;                              // elements open inside each other
    qsizetype maxElements = 1000000;                 // HTML elements of the whole text
    qsizetype maxTableCells = 100000;                // cells of all tables together
    // Qt's Markdown reader spends time on each link that grows with the links before it in
    // the same paragraph: the sum over paragraphs of (brackets in the paragraph)^2.
    qsizetype maxLinkWork = 4000000;
};

// What the scan found, for messages and tests.
struct SourceShape {
    int depth = 0;
    qsizetype elements = 0;
    qsizetype tableCells = 0;
    qsizetype linkWork = 0;
};

// Nesting depth, elements and table cells of HTML (also the HTML inside Markdown), and the
// link work of Markdown. Linear in the text; never fails.
SourceShape measureSource(const QString& text, NoteSourceKind kind);

// InvalidArgument with an English message naming the limit when the text exceeds one.
Status checkSourceSize(qsizetype bytes, NoteSourceKind kind, const SourceLimits& limits = {});
Status checkSourceShape(const QString& text, NoteSourceKind kind, const SourceLimits& limits = {});

}  // namespace kv::editor
