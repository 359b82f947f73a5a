/*
 * Turns a note's stored HTML into HTML for export, passing each link target and picture source
 * through the caller's hooks. documentHtml first tries rewriteStoredHtml, a text scan that accepts
 * only the known tags and attributes and rebuilds just the a and img tags. Any other input goes
 * through a QTextDocument, whose character formats applyHooks rewrites. noteHtmlPage runs the
 * body, header and footer through documentHtml, splices the header and footer into the body, and
 * adds the title and a picture border rule.
 */
#include "exchange/NoteHtml.h"

#include "editor/note/NoteBody.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

namespace kv::exchange {
namespace {

// A format to set on one fragment's range once the walk over the fragments is over.
struct FormatChange {
    int position = 0;
    int length = 0;
    QTextCharFormat format;
};

// Rewrites the links and pictures of `doc` in place. The changes are collected first: changing a
// fragment's format while walking the fragments would merge or split the ones still ahead.
void applyHooks(QTextDocument& doc, const NoteHtmlHooks& hooks) {
    std::vector<FormatChange> changes;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            bool changed = false;
            if (format.isImageFormat() && hooks.picture) {
                QTextImageFormat image = format.toImageFormat();
                const QString location = hooks.picture(image.name());
                // Only a changed name counts, so a hook that returns its input leaves the fragment
                // alone.
                if (location != image.name()) {
                    image.setName(location);
                    format = image;
                    changed = true;
                }
            }
            if (format.isAnchor() && !format.anchorHref().isEmpty() && hooks.link) {
                const std::optional<QString> href = hooks.link(format.anchorHref());
                // A refused link loses its href. The anchor flag stays only when the fragment also
                // names a target of its own; otherwise its text becomes plain.
                if (!href) {
                    format.setAnchorHref(QString());
                    if (format.anchorNames().isEmpty())
                        format.setAnchor(false);
                    changed = true;
                } else if (*href != format.anchorHref()) {
                    format.setAnchorHref(*href);
                    changed = true;
                }
            }
            if (changed)
                changes.push_back({fragment.position(), fragment.length(), format});
        }
    }
    // Setting a character format never changes the text, so the recorded positions stay valid
    // while the changes are applied one after another.
    QTextCursor cursor(&doc);
    for (const FormatChange& change : changes) {
        cursor.setPosition(change.position);
        cursor.setPosition(change.position + change.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(change.format);
    }
}

// The stored HTML of a note is what the editor's writer made of it: a small set of tags and
// attributes. Rewritten as text it costs a few microseconds per note where a rich-text document
// costs milliseconds. Anything outside that set (a file written by another program) goes the slow,
// sure way through a rich-text document, which keeps only what it understands.
constexpr QLatin1StringView kKnownTags[] = {
    QLatin1StringView("span"),       QLatin1StringView("p"),     QLatin1StringView("a"),
    QLatin1StringView("br"),         QLatin1StringView("img"),   QLatin1StringView("td"),
    QLatin1StringView("tr"),         QLatin1StringView("li"),    QLatin1StringView("html"),
    QLatin1StringView("head"),       QLatin1StringView("meta"),  QLatin1StringView("style"),
    QLatin1StringView("title"),      QLatin1StringView("body"),  QLatin1StringView("table"),
    QLatin1StringView("thead"),      QLatin1StringView("tbody"), QLatin1StringView("tfoot"),
    QLatin1StringView("th"),         QLatin1StringView("ul"),    QLatin1StringView("ol"),
    QLatin1StringView("h1"),         QLatin1StringView("h2"),    QLatin1StringView("h3"),
    QLatin1StringView("h4"),         QLatin1StringView("h5"),    QLatin1StringView("h6"),
    QLatin1StringView("hr"),         QLatin1StringView("pre"),   QLatin1StringView("div"),
    QLatin1StringView("sup"),        QLatin1StringView("sub"),   QLatin1StringView("b"),
    QLatin1StringView("i"),          QLatin1StringView("u"),     QLatin1StringView("s"),
    QLatin1StringView("strong"),     QLatin1StringView("em"),    QLatin1StringView("code"),
    QLatin1StringView("tt"),         QLatin1StringView("font"),  QLatin1StringView("caption"),
    QLatin1StringView("blockquote"), QLatin1StringView("dl"),    QLatin1StringView("dt"),
    QLatin1StringView("dd")};

constexpr QLatin1StringView kKnownAttributes[] = {
    QLatin1StringView("style"),       QLatin1StringView("href"),        QLatin1StringView("name"),
    QLatin1StringView("src"),         QLatin1StringView("width"),       QLatin1StringView("height"),
    QLatin1StringView("align"),       QLatin1StringView("valign"),      QLatin1StringView("border"),
    QLatin1StringView("cellspacing"), QLatin1StringView("cellpadding"), QLatin1StringView("bgcolor"),
    QLatin1StringView("colspan"),     QLatin1StringView("rowspan"),     QLatin1StringView("type"),
    QLatin1StringView("content"),     QLatin1StringView("charset"),     QLatin1StringView("class"),
    QLatin1StringView("dir"),         QLatin1StringView("alt"),         QLatin1StringView("title"),
    QLatin1StringView("start"),       QLatin1StringView("color"),       QLatin1StringView("face"),
    QLatin1StringView("size"),        QLatin1StringView("value"),       QLatin1StringView("lang")};

// The known name `name` stands for (any letter case), or an empty view.
template <size_t N>
QLatin1StringView knownName(QStringView name, const QLatin1StringView (&known)[N]) {
    // Returns the table's own spelling, so "IMG" yields "img" and later comparisons can test the
    // lower-case name.
    for (QLatin1StringView candidate : known)
        if (name.compare(candidate, Qt::CaseInsensitive) == 0)
            return candidate;
    return {};
}

// An attribute value as text: the entities the writer uses decoded.
QString decodedValue(QStringView value) {
    // Only the five entities below are decoded. An unknown one, or a '&' without a ';', is copied
    // as it is: "a&amp;b&x;" becomes "a&b&x;".
    if (!value.contains(u'&'))
        return value.toString();
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'&') {
            out += value[i];
            continue;
        }
        const qsizetype end = value.indexOf(u';', i);
        const QStringView entity = end < 0 ? QStringView() : value.sliced(i + 1, end - i - 1);
        QChar decoded;
        if (entity == u"amp")
            decoded = u'&';
        else if (entity == u"quot")
            decoded = u'"';
        else if (entity == u"lt")
            decoded = u'<';
        else if (entity == u"gt")
            decoded = u'>';
        else if (entity == u"#39" || entity == u"apos")
            decoded = u'\'';
        if (decoded.isNull()) {
            out += value[i];
            continue;
        }
        out += decoded;
        // Jumps to the ';', which the loop's increment then steps past.
        i = end;
    }
    return out;
}

// Letters, digits, '-', '_' and ':' are what an attribute name may hold here. Tag names take only
// letters and digits.
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':';
}

// The stored HTML with the hooks applied, or nullopt when it holds anything outside the known
// tags and attributes (the caller then goes through a rich-text document).
std::optional<QString> rewriteStoredHtml(const QString& html, const NoteHtmlHooks& hooks) {
    // Text between tags is copied as it stands. Every rule broken below returns nullopt at once,
    // so a half-built result is never returned.
    QString out;
    out.reserve(html.size() + html.size() / 8);
    qsizetype pos = 0;
    const qsizetype size = html.size();
    while (pos < size) {
        const qsizetype open = html.indexOf(u'<', pos);
        if (open < 0) {
            out += QStringView(html).sliced(pos);
            break;
        }
        out += QStringView(html).sliced(pos, open - pos);
        // A DOCTYPE is copied whole, as long as it closes before any other '<'.
        if (QStringView(html).sliced(open).startsWith(u"<!DOCTYPE", Qt::CaseInsensitive)) {
            const qsizetype close = html.indexOf(u'>', open);
            if (close < 0 || QStringView(html).sliced(open + 1, close - open - 1).contains(u'<'))
                return std::nullopt;
            out += QStringView(html).sliced(open, close + 1 - open);
            pos = close + 1;
            continue;
        }
        qsizetype at = open + 1;
        const bool closing = at < size && html[at] == u'/';
        if (closing)
            ++at;
        const qsizetype nameStart = at;
        // A comment, or any other markup with no letter after the '<', gives an empty name and so
        // no known tag: "<!-- x -->" sends the note the slow way.
        while (at < size && html[at].isLetterOrNumber())
            ++at;
        const QLatin1StringView tag = knownName(QStringView(html).sliced(nameStart, at - nameStart), kKnownTags);
        if (tag.isEmpty())
            return std::nullopt;
        // Only opening a and img tags carry hooked values. Their end tags are copied like any
        // other tag.
        const bool rewrites = !closing && (tag == QLatin1StringView("a") || tag == QLatin1StringView("img"));
        // Tags are copied as they stand; only a link's or a picture's tag is written anew.
        QString rebuilt;
        if (rewrites)
            rebuilt = u'<' + QString(tag);
        for (;;) {
            while (at < size && html[at].isSpace())
                ++at;
            if (at >= size)
                return std::nullopt;
            if (html[at] == u'>') {
                ++at;
                if (rewrites)
                    rebuilt += u'>';
                break;
            }
            if (html[at] == u'/' && at + 1 < size && html[at + 1] == u'>') {
                at += 2;
                if (rewrites)
                    rebuilt += QLatin1StringView(" />");
                break;
            }
            const qsizetype attrStart = at;
            while (at < size && isNameChar(html[at]))
                ++at;
            const QLatin1StringView attribute =
                knownName(QStringView(html).sliced(attrStart, at - attrStart), kKnownAttributes);
            // An unknown attribute, or any attribute on an end tag, sends the note the slow way.
            if (attribute.isEmpty() || closing)
                return std::nullopt;
            // Only name="value" is accepted. A bare attribute, single quotes or an unquoted value
            // give nullopt.
            if (at + 1 >= size || html[at] != u'=' || html[at + 1] != u'"')
                return std::nullopt;
            const qsizetype valueStart = at + 2;
            const qsizetype valueEnd = html.indexOf(u'"', valueStart);
            if (valueEnd < 0)
                return std::nullopt;
            const QStringView value = QStringView(html).sliced(valueStart, valueEnd - valueStart);
            // A '<' in a value could hide a tag from this scan, so it gives nullopt too.
            if (value.contains(u'<'))
                return std::nullopt;
            at = valueEnd + 1;
            if (!rewrites)
                continue;
            if (tag == QLatin1StringView("a") && attribute == QLatin1StringView("href") && hooks.link) {
                // The hook sees the decoded value, and its result is escaped again. For example,
                // "a?x=1&amp;y=2" reaches the hook as "a?x=1&y=2".
                const std::optional<QString> href = hooks.link(decodedValue(value));
                if (href)
                    rebuilt += QLatin1StringView(" href=\"") + htmlEscaped(*href) + u'"';
                // else the text stays, without a link
            } else if (tag == QLatin1StringView("img") && attribute == QLatin1StringView("src") && hooks.picture) {
                // The picture hook always returns a source, so a picture keeps its src, rewritten
                // or not.
                rebuilt += QLatin1StringView(" src=\"") + htmlEscaped(hooks.picture(decodedValue(value))) + u'"';
            } else {
                // Other attributes of a rebuilt tag keep their value still encoded, as it was
                // read.
                rebuilt += u' ' + QString(attribute) + QLatin1StringView("=\"");
                rebuilt += value;
                rebuilt += u'"';
            }
        }
        if (rewrites)
            out += rebuilt;
        else
            out += QStringView(html).sliced(open, at - open);
        pos = at;
        // Style sheet text may hold '>' and quotes that are not markup, so it is copied as one run
        // rather than scanned.
        if (tag == QLatin1StringView("style") && !closing) {
            // Style sheet text up to its end tag, which must hold no markup.
            const qsizetype end = html.indexOf(QLatin1String("</style>"), pos, Qt::CaseInsensitive);
            if (end < 0 || QStringView(html).sliced(pos, end - pos).contains(u'<'))
                return std::nullopt;
            out += QStringView(html).sliced(pos, end - pos);
            pos = end;
        }
    }
    return out;
}

}  // namespace

QString htmlEscaped(const QString& text) {
    return text.toHtmlEscaped();
}

QString safeExtension(const QString& extension) {
    // A dot and 1 to 16 letters, digits, '_' or '-': ".pdf" stays, while ".tar.gz" and "pdf" give
    // an empty string.
    static const QRegularExpression safe(QStringLiteral("^\\.[A-Za-z0-9_-]{1,16}$"));
    return safe.match(extension).hasMatch() ? extension : QString();
}

QString documentHtml(const QString& storedHtml, const editor::PageLayout& layout, const NoteHtmlHooks& hooks) {
    // Empty stored HTML skips the scan, which would return an empty string, and goes through the
    // document instead.
    if (!storedHtml.isEmpty())
        if (std::optional<QString> fast = rewriteStoredHtml(storedHtml, hooks))
            return *std::move(fast);
    // The slow path keeps only what the document understands and writes it back in the editor's
    // stored form.
    QTextDocument doc;
    editor::loadHtmlInto(doc, storedHtml, layout);
    applyHooks(doc, hooks);
    return editor::storedHtmlOf(doc);
}

QString htmlBodyPart(const QString& html) {
    // The search ignores letter case, so "<BODY class=x>" is found. The part starts after that
    // tag's '>', so the tag's attributes are left out.
    const qsizetype bodyTag = html.indexOf(QLatin1String("<body"), 0, Qt::CaseInsensitive);
    if (bodyTag < 0)
        return {};
    const qsizetype start = html.indexOf(u'>', bodyTag);
    if (start < 0)
        return {};
    // Without an end tag the part runs to the end of the text.
    qsizetype end = html.indexOf(QLatin1String("</body"), start, Qt::CaseInsensitive);
    if (end < 0)
        end = html.size();
    QString part = html.mid(start + 1, end - start - 1);
    // Every occurrence of this attribute text is removed from the part.
    part.remove(QLatin1String("noshade=\"noshade\""), Qt::CaseInsensitive);
    return part;
}

QByteArray noteHtmlPage(const editor::NoteDocument& note, const QString& title, const NoteHtmlHooks& hooks) {
    // An empty body is replaced by a blank page, which still goes through documentHtml like any
    // other.
    QString page = note.bodyHtml.isEmpty()
                       ? documentHtml(QStringLiteral("<html><body></body></html>"), note.layout, hooks)
                       : documentHtml(note.bodyHtml, note.layout, hooks);
    if (page.isEmpty())
        page = QStringLiteral("<html><head></head><body></body></html>");
    // The header goes in right after <body ...>, the footer right before </body>.
    if (!note.headerHtml.isEmpty()) {
        const QString header = htmlBodyPart(documentHtml(note.headerHtml, note.layout, hooks));
        // The header goes after the '>' of the first "<body". This search is case-sensitive,
        // unlike the one in htmlBodyPart. Without a body tag the header is left out.
        const qsizetype bodyTag = page.indexOf(QLatin1String("<body"));
        const qsizetype at = bodyTag < 0 ? -1 : page.indexOf(u'>', bodyTag);
        if (at >= 0)
            page.insert(at + 1, header);
    }
    if (!note.footerHtml.isEmpty()) {
        const QString footer = htmlBodyPart(documentHtml(note.footerHtml, note.layout, hooks));
        // Without a "</body>" the footer is left out.
        const qsizetype at = page.lastIndexOf(QLatin1String("</body>"));
        if (at >= 0)
            page.insert(at, footer);
    }
    const QString head = QStringLiteral("<head><title>%1</title>").arg(htmlEscaped(title));
    // The first literal "<head>", six characters long, is replaced by itself plus the title. A
    // page whose head tag has attributes gets no title.
    if (const qsizetype at = page.indexOf(QLatin1String("<head>")); at >= 0)
        page.replace(at, 6, head);
    // The rule goes into the first style sheet only, and a page without one gets none.
    if (const qsizetype at = page.indexOf(QLatin1String("</style>")); at >= 0)
        page.insert(at, QStringLiteral("img{border:0px}\n"));
    return page.toUtf8();
}

}  // namespace kv::exchange
