/*
 * Measures outside HTML or Markdown text with linear scans, so that it can be refused before
 * conversion when a measure passes its limit. measureTags counts opening tags and table cells, and
 * tracks the depth of nesting elements by matching opening and closing tags by name. The Markdown
 * scans add quote and list depth and a per-paragraph count of closing brackets. checkSourceShape
 * checks the measures in a fixed order and reports the first limit passed.
 */
#include "editor/note/SourceLimits.h"

#include <QLatin1StringView>

#include <algorithm>
#include <array>
#include <cmath>

namespace kv::editor {
namespace {

// Elements that nest when left open. Paragraphs, list items and table rows and cells close
// their open siblings in the HTML reader, so a file that never closes them does not nest.
bool nests(QLatin1StringView name) {
    static constexpr const char* names[] = {
        "a",      "abbr",   "article", "aside", "b",     "big", "blockquote", "center", "cite",
        "code",   "dd",     "del",     "dfn",   "div",   "dl",  "em",         "font",   "footer",
        "h1",     "h2",     "h3",      "h4",    "h5",    "h6",  "header",     "i",      "ins",
        "kbd",    "nav",    "ol",      "pre",   "q",     "s",   "section",    "small",  "span",
        "strike", "strong", "sub",     "sup",   "table", "tt",  "u",          "ul",     "var"};
    return std::any_of(std::begin(names), std::end(names),
                       [&](const char* candidate) { return name == QLatin1StringView(candidate); });
}

// Only ASCII letters and digits, so "<!DOCTYPE" or "<?xml" yields an empty name and is not
// counted.
bool isNameChar(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// The lower-case tag name starting at `from`, as Latin-1 into `buffer` (names are short).
QLatin1StringView tagName(const QString& text, qsizetype from, qsizetype& end, std::array<char, 16>& buffer) {
    qsizetype length = 0;
    end = from;
    while (end < text.size() && isNameChar(text[end])) {
        if (length < qsizetype(buffer.size()))
            buffer[length++] = char(text[end].toLower().unicode());
        ++end;
    }
    // A name longer than the 16-character buffer gives an empty view and is ignored, while end
    // still lands after the whole name. Example: "<DIV class" yields "div".
    return QLatin1StringView(buffer.data(), end - from > qsizetype(buffer.size()) ? 0 : length);
}

void measureTags(const QString& text, SourceShape& shape) {
    int depth = 0;
    std::array<char, 16> buffer{};
    // The loop needs one character after each '<' for the tests below.
    for (qsizetype i = text.indexOf(u'<'); i >= 0 && i + 1 < text.size(); i = text.indexOf(u'<', i + 1)) {
        if (QStringView(text).mid(i + 1, 3) == QLatin1StringView("!--")) {
            const qsizetype close = text.indexOf(QLatin1String("-->"), i + 4);
            // An unclosed comment hides the rest of the text, so the scan stops there.
            if (close < 0)
                return;
            // The next search starts at close + 3, just past "-->".
            i = close + 2;
            continue;
        }
        const bool closing = text[i + 1] == u'/';
        qsizetype end = 0;
        const QLatin1StringView name = tagName(text, i + 1 + (closing ? 1 : 0), end, buffer);
        if (name.isEmpty())
            continue;
        if (closing) {
            if (nests(name))
                depth = std::max(0, depth - 1);
            continue;
        }
        const qsizetype gt = text.indexOf(u'>', end);
        // A tag with no '>' after it counts as not self-closing.
        const bool selfClosing = gt > 0 && text[gt - 1] == u'/';
        ++shape.elements;
        // Every opening td or th counts as a cell and adds no depth, since the reader closes open
        // cells itself.
        if (name == QLatin1StringView("td") || name == QLatin1StringView("th"))
            ++shape.tableCells;
        else if (!selfClosing && nests(name))
            shape.depth = std::max(shape.depth, ++depth);
    }
}

// Calls `visit` with each line of `text`, without its line end.
template <class Visit>
void forEachLine(const QString& text, Visit visit) {
    qsizetype lineStart = 0;
    while (lineStart < text.size()) {
        // Only '\n' splits lines, so a '\r' stays at the end of a line; a final '\n' adds no empty
        // line.
        qsizetype lineEnd = text.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = text.size();
        visit(QStringView(text).mid(lineStart, lineEnd - lineStart));
        lineStart = lineEnd + 1;
    }
}

// Closing brackets per paragraph (lines up to a blank line), each a possible link; the sum of
// their squares.
qsizetype markdownLinkWork(const QString& text) {
    qsizetype work = 0;
    qsizetype inParagraph = 0;
    forEachLine(text, [&](QStringView line) {
        if (line.trimmed().isEmpty()) {
            // Example: a paragraph with three ']' and one with two give 9 + 4 = 13.
            work += inParagraph * inParagraph;
            inParagraph = 0;
        } else {
            inParagraph += line.count(u']');
        }
    });
    // The last paragraph has no blank line after it, so its square is added here.
    return work + inParagraph * inParagraph;
}

bool startsListItem(QStringView rest) {
    if (rest.isEmpty())
        return false;
    const QChar c = rest[0];
    // Bullets need a space, a tab or the line end after them; ordered items need digits and then
    // '.' or ')', so "12." counts and "12" does not.
    if (c == u'-' || c == u'*' || c == u'+')
        return rest.size() == 1 || rest[1] == u' ' || rest[1] == u'\t';
    qsizetype digitsEnd = 0;
    while (digitsEnd < rest.size() && rest[digitsEnd].isDigit())
        ++digitsEnd;
    return digitsEnd > 0 && digitsEnd < rest.size() && (rest[digitsEnd] == u'.' || rest[digitsEnd] == u')');
}

// Markdown nests block quotes by '>' and lists by indenting list items; the deepest line counts.
int markdownBlockDepth(const QString& text) {
    int deepest = 0;
    forEachLine(text, [&](QStringView line) {
        int quotes = 0;
        qsizetype indent = 0;
        qsizetype i = 0;
        for (; i < line.size(); ++i) {
            const QChar c = line[i];
            if (c == u'>')
                ++quotes;
            else if (c == u' ')
                ++indent;
            else if (c == u'\t')
                indent += 4;
            else
                break;
        }
        // Each two columns of indentation before a list item add a level: "    - x" gives 4 / 2 +
        // 1 = 3. Spaces between '>' marks count as indentation too.
        const qsizetype listDepth = startsListItem(line.mid(i)) ? indent / 2 + 1 : 0;
        // The cap keeps a very long indentation from overflowing int.
        deepest = std::max(deepest, quotes + int(std::min<qsizetype>(listDepth, 1 << 20)));
    });
    return deepest;
}

}  // namespace

SourceShape measureSource(const QString& text, NoteSourceKind kind) {
    SourceShape shape;
    // Plain text has no markup, so every measure stays 0.
    if (kind == NoteSourceKind::PlainText)
        return shape;
    measureTags(text, shape);
    if (kind == NoteSourceKind::Markdown) {
        shape.depth = std::max(shape.depth, markdownBlockDepth(text));
        shape.linkWork = markdownLinkWork(text);
    }
    return shape;
}

Status checkSourceSize(qsizetype bytes, NoteSourceKind kind, const SourceLimits& limits) {
    const qsizetype most = kind == NoteSourceKind::PlainText ? limits.maxPlainBytes : limits.maxRichBytes;
    if (bytes <= most)
        return {};
    // most >> 20 turns bytes into whole megabytes: 32 << 20 gives 32.
    return makeError(InvalidArgument,
                     QStringLiteral("The text is larger than %1 MB, the most one note takes.").arg(most >> 20));
}

Status checkSourceShape(const QString& text, NoteSourceKind kind, const SourceLimits& limits) {
    const SourceShape shape = measureSource(text, kind);
    const auto refuse = [](const QString& what, qsizetype most) {
        return makeError(InvalidArgument, what.arg(most) + QStringLiteral(", the most a note takes."));
    };
    // The checks run in this order, and only the first limit passed is named.
    if (shape.depth > limits.maxDepth)
        return refuse(QStringLiteral("The text nests more than %1 levels deep"), limits.maxDepth);
    if (shape.tableCells > limits.maxTableCells)
        return refuse(QStringLiteral("The text has more than %1 table cells"), limits.maxTableCells);
    if (shape.linkWork > limits.maxLinkWork)
        return refuse(QStringLiteral("The text has more than %1 links in one paragraph"),
                      qsizetype(std::sqrt(double(limits.maxLinkWork))));
    if (shape.elements > limits.maxElements)
        return refuse(QStringLiteral("The text has more than %1 elements"), limits.maxElements);
    return {};
}

}  // namespace kv::editor
