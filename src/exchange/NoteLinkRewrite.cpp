/*
 * Rewrites the note and attachment targets stored in a note so that they use the ids they got in
 * another file. rewriteNoteLinks loads the blob. It then takes the body, the header and the footer
 * in turn; each one containing either marker is loaded into a QTextDocument. rewriteDocument walks
 * every fragment, asks rewrittenTarget for each link target and each attachment picture name, and
 * applies the collected formats after the walk. Only the documents that changed are stored back,
 * and the note is saved again only when at least one of them changed.
 */
#include "exchange/NoteLinkRewrite.h"

#include "editor/note/LinkTargets.h"
#include "editor/note/NoteBody.h"
#include "editor/note/NoteDocument.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

namespace kv::exchange {
namespace {

const QString kNodeMark = QStringLiteral("Node:\\");
const QString kAttachMark = QStringLiteral("Attach:\\");

// A plain text test that runs before any parsing: a document holding neither marker is never
// loaded into a QTextDocument or rewritten.
bool mayHoldLinks(const QString& html) {
    return html.contains(kNodeMark) || html.contains(kAttachMark);
}

// Rewrites the links and picture names of one document in place; true when something changed.
bool rewriteDocument(QTextDocument& doc, const LinkMaps& maps) {
    // One fragment's range and its finished format; a fragment with both a link and an attachment
    // picture gets a single Change that carries both edits.
    struct Change {
        int position;
        int length;
        QTextCharFormat format;
    };
    std::vector<Change> changes;
    // Every block in document order, the blocks of table cells included.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            bool changed = false;
            if (format.isAnchor()) {
                const QString href = format.anchorHref();
                const QString target = rewrittenTarget(href, maps);
                if (target != href) {
                    format.setAnchorHref(target);
                    changed = true;
                }
            }
            if (format.isImageFormat()) {
                QTextImageFormat image = format.toImageFormat();
                const QString name = image.name();
                // Only picture names that parse as attachment targets are mapped; every other
                // picture name stays as it was stored.
                if (editor::parseLinkTarget(name).kind == editor::LinkTargetKind::Attachment) {
                    const QString target = rewrittenTarget(name, maps);
                    if (target != name) {
                        image.setName(target);
                        format = image;
                        changed = true;
                    }
                }
            }
            if (changed)
                changes.push_back({fragment.position(), fragment.length(), format});
        }
    }
    // Applied after the walk, which a change of format would disturb.
    for (const Change& change : changes) {
        // setCharFormat changes formats, not characters, so the positions recorded during the walk
        // still hold for every later change.
        QTextCursor cursor(&doc);
        cursor.setPosition(change.position);
        cursor.setPosition(change.position + change.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(change.format);
    }
    return !changes.empty();
}

}  // namespace

QString rewrittenTarget(const QString& target, const LinkMaps& maps) {
    const editor::LinkTarget link = editor::parseLinkTarget(target);
    // A target the parser gives no id comes back exactly as written.
    if (!link.id)
        return target;
    // A null map means this kind is not remapped, and control falls through to returning the
    // target unchanged.
    if (link.kind == editor::LinkTargetKind::Node && maps.nodes) {
        const auto found = maps.nodes->constFind(*link.id);
        if (found == maps.nodes->constEnd())
            return target;
        QString rewritten = editor::nodeLinkTarget(*found, link.anchor);
        // A bare "#" with no anchor name is kept: "Node:\5#" with 5 mapped to 9 becomes
        // nodeLinkTarget(9, "") followed by "#".
        if (link.hasAnchor && link.anchor.isEmpty())
            rewritten += u'#';
        return rewritten;
    }
    // Rebuilt from the mark, the new id and the parsed extension: id 3 mapped to 12 with the
    // extension ".png" gives "Attach:\12.png".
    if (link.kind == editor::LinkTargetKind::Attachment && maps.attachments) {
        const auto found = maps.attachments->constFind(*link.id);
        if (found != maps.attachments->constEnd())
            return kAttachMark + QString::number(*found) + link.extension;
    }
    return target;
}

Result<std::optional<QByteArray>> rewriteNoteLinks(const QByteArray& blob, const LinkMaps& maps) {
    // An empty blob means nothing to rewrite, so it returns nullopt and is never parsed.
    if (blob.isEmpty())
        return std::optional<QByteArray>();
    auto note = editor::LoadNoteDocument(blob);
    // A blob that cannot be loaded passes the loader's error to the caller.
    if (!note)
        return note.error();
    bool changed = false;
    for (QString* html : {&note->bodyHtml, &note->headerHtml, &note->footerHtml}) {
        if (!mayHoldLinks(*html))
            continue;
        QTextDocument doc;
        editor::loadHtmlInto(doc, *html, note->layout);
        // Only changed documents go back through storedHtmlOf, so the unchanged ones keep their
        // stored text byte for byte.
        if (rewriteDocument(doc, maps)) {
            *html = editor::storedHtmlOf(doc);
            changed = true;
        }
    }
    // nullopt tells the caller to keep the original blob.
    if (!changed)
        return std::optional<QByteArray>();
    return std::optional<QByteArray>(editor::SaveNoteDocument(*note));
}

}  // namespace kv::exchange
