#include "exchange/NoteHtml.h"

#include "editor/note/NoteBody.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

namespace kv::exchange {
namespace {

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
                if (location != image.name()) {
                    image.setName(location);
                    format = image;
                    changed = true;
                }
            }
            if (format.isAnchor() && !format.anchorHref().isEmpty() && hooks.link) {
                const std::optional<QString> href = hooks.link(format.anchorHref());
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
    QTextCursor cursor(&doc);
    for (const FormatChange& change : changes) {
        cursor.setPosition(change.position);
        cursor.setPosition(change.position + change.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(change.format);
    }
}

}  // namespace

QString htmlEscaped(const QString& text) {
    return text.toHtmlEscaped();
}

QString safeExtension(const QString& extension) {
    static const QRegularExpression safe(QStringLiteral("^\\.[A-Za-z0-9_-]{1,16}$"));
    return safe.match(extension).hasMatch() ? extension : QString();
}

QString documentHtml(const QString& storedHtml, const editor::PageLayout& layout, const NoteHtmlHooks& hooks) {
    QTextDocument doc;
    editor::loadHtmlInto(doc, storedHtml, layout);
    applyHooks(doc, hooks);
    return editor::storedHtmlOf(doc);
}

QString htmlBodyPart(const QString& html) {
    const qsizetype bodyTag = html.indexOf(QLatin1String("<body"), 0, Qt::CaseInsensitive);
    if (bodyTag < 0)
        return {};
    const qsizetype start = html.indexOf(u'>', bodyTag);
    if (start < 0)
        return {};
    qsizetype end = html.indexOf(QLatin1String("</body"), start, Qt::CaseInsensitive);
    if (end < 0)
        end = html.size();
    QString part = html.mid(start + 1, end - start - 1);
    part.remove(QLatin1String("noshade=\"noshade\""), Qt::CaseInsensitive);
    return part;
}

QByteArray noteHtmlPage(const editor::NoteDocument& note, const QString& title, const NoteHtmlHooks& hooks) {
    QString page = note.bodyHtml.isEmpty()
                       ? documentHtml(QStringLiteral("<html><body></body></html>"), note.layout, hooks)
                       : documentHtml(note.bodyHtml, note.layout, hooks);
    if (page.isEmpty())
        page = QStringLiteral("<html><head></head><body></body></html>");
    // The header goes in right after <body ...>, the footer right before </body>.
    if (!note.headerHtml.isEmpty()) {
        const QString header = htmlBodyPart(documentHtml(note.headerHtml, note.layout, hooks));
        const qsizetype bodyTag = page.indexOf(QLatin1String("<body"));
        const qsizetype at = bodyTag < 0 ? -1 : page.indexOf(u'>', bodyTag);
        if (at >= 0)
            page.insert(at + 1, header);
    }
    if (!note.footerHtml.isEmpty()) {
        const QString footer = htmlBodyPart(documentHtml(note.footerHtml, note.layout, hooks));
        const qsizetype at = page.lastIndexOf(QLatin1String("</body>"));
        if (at >= 0)
            page.insert(at, footer);
    }
    const QString head = QStringLiteral("<head><title>%1</title>").arg(htmlEscaped(title));
    if (const qsizetype at = page.indexOf(QLatin1String("<head>")); at >= 0)
        page.replace(at, 6, head);
    if (const qsizetype at = page.indexOf(QLatin1String("</style>")); at >= 0)
        page.insert(at, QStringLiteral("img{border:0px}\n"));
    return page.toUtf8();
}

}  // namespace kv::exchange
