#include "editor/note/PlainTextHtml.h"

#include "editor/note/NoteBody.h"

#include <QTextDocument>

namespace kv::editor {
namespace {

// The pieces Qt writes around paragraphs, taken from Qt itself for this layout's font so that
// they always match what the editor stores.
struct HtmlFrame {
    QString head;            // everything before the first paragraph
    QString paragraph;       // the opening tag of a paragraph with text
    QString emptyParagraph;  // the opening tag of an empty one, which holds "<br />"
    QString tail;            // after the last paragraph's "</p>"
};

std::optional<HtmlFrame> frameFor(const PageLayout& layout) {
    QTextDocument doc;
    loadHtmlInto(doc, QString(), layout);
    doc.setPlainText(QStringLiteral("x\n\ny"));
    const QString html = storedHtmlOf(doc);
    // head <p ...>x</p>\n<p ...><br /></p>\n<p ...>y</p>tail
    const QString firstClose = QStringLiteral(">x</p>\n");
    const QString emptyClose = QStringLiteral("><br /></p>\n");
    const QString lastClose = QStringLiteral(">y</p>");
    const qsizetype x = html.indexOf(firstClose);
    const qsizetype empty = html.indexOf(emptyClose, x);
    const qsizetype y = html.indexOf(lastClose, empty);
    const qsizetype open = html.lastIndexOf(QLatin1String("<p "), x);
    if (x < 0 || empty < 0 || y < 0 || open < 0)
        return std::nullopt;
    HtmlFrame frame;
    frame.head = html.left(open);
    frame.paragraph = html.mid(open, x + 1 - open);
    const qsizetype emptyOpen = x + firstClose.size();
    frame.emptyParagraph = html.mid(emptyOpen, empty + 1 - emptyOpen);
    const qsizetype lastOpen = empty + emptyClose.size();
    if (html.mid(lastOpen, y + 1 - lastOpen) != frame.paragraph)
        return std::nullopt;
    frame.tail = html.mid(y + lastClose.size());
    return frame;
}

// Characters that rich text does not keep as plain characters of a paragraph.
bool needsRichText(char16_t c) {
    if (c < 0x20)
        return c != u'\t' && c != u'\n' && c != u'\r';
    return c == 0x7F || c == 0x2029 || c == 0xFFFC || c == 0xFDD0 || c == 0xFDD1 || c == 0xFEFF;
}

void appendEscaped(QString& out, QStringView text) {
    for (const QChar ch : text) {
        switch (ch.unicode()) {
            case u'&':
                out += QLatin1String("&amp;");
                break;
            case u'<':
                out += QLatin1String("&lt;");
                break;
            case u'>':
                out += QLatin1String("&gt;");
                break;
            case u'"':
                out += QLatin1String("&quot;");
                break;
            case 0x2028:
                out += QLatin1String("<br />");
                break;
            default:
                out += ch;
        }
    }
}

}  // namespace

std::optional<QString> plainTextStoredHtml(const QString& text, const PageLayout& layout) {
    if (text.isEmpty())
        return QString();
    for (const QChar ch : text)
        if (needsRichText(ch.unicode()))
            return std::nullopt;
    const std::optional<HtmlFrame> frame = frameFor(layout);
    if (!frame)
        return std::nullopt;

    QString html;
    html.reserve(frame->head.size() + text.size() + text.size() / 8 + 256);
    html += frame->head;
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (;;) {
        qsizetype end = start;
        while (end < size && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        if (end == start) {
            html += frame->emptyParagraph;
            html += QLatin1String("<br /></p>");
        } else {
            html += frame->paragraph;
            appendEscaped(html, QStringView(text).mid(start, end - start));
            html += QLatin1String("</p>");
        }
        if (end == size)
            break;
        // "\r\n" is one line end, as are "\n" and "\r" alone.
        start = end + (text[end] == u'\r' && end + 1 < size && text[end + 1] == u'\n' ? 2 : 1);
        html += u'\n';
    }
    html += frame->tail;
    return html;
}

}  // namespace kv::editor
