#include "editor/note/LinkTargets.h"

namespace kv::editor {

LinkTargetKind classifyLinkTarget(const QString& target) {
    // Browsers ignore control characters and spaces around and inside a scheme
    // ("java\tscript:"), so the scheme is read the same way before it is judged.
    QString scheme;
    const QString trimmed = target.trimmed();
    for (const QChar c : trimmed) {
        if (c == u':')
            break;
        if (c.unicode() <= 0x20)
            continue;
        scheme += c.toLower();
        if (scheme.size() > 32)
            break;
    }
    const bool hasScheme = trimmed.contains(u':') && scheme.size() <= 32;
    if (trimmed.startsWith(u'#'))
        return LinkTargetKind::Anchor;
    if (!hasScheme || scheme.size() == 1)  // no scheme, or a drive letter
        return trimmed.isEmpty() ? LinkTargetKind::Inert : LinkTargetKind::File;
    if (scheme == QLatin1String("node"))
        return LinkTargetKind::Node;
    if (scheme == QLatin1String("attach"))
        return LinkTargetKind::Attachment;
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp"))
        return LinkTargetKind::Web;
    if (scheme == QLatin1String("mailto"))
        return LinkTargetKind::Mail;
    if (scheme == QLatin1String("file"))
        return LinkTargetKind::File;
    return LinkTargetKind::Inert;
}

namespace {

const QString kNodePrefix = QStringLiteral("Node:\\");
const QString kAttachPrefix = QStringLiteral("Attach:\\");
const QString kFilePrefix = QStringLiteral("file:///");

// The identifier of a note or attachment target: the part after the last backslash or colon,
// which must be a decimal number.
std::optional<qint64> readId(const QString& text) {
    const qsizetype cut = qMax(text.lastIndexOf(u'\\'), text.lastIndexOf(u':'));
    const QString digits = text.mid(cut + 1);
    if (digits.isEmpty() || digits.size() > 18)
        return std::nullopt;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return digits.toLongLong();
}

}  // namespace

LinkTarget parseLinkTarget(const QString& target) {
    LinkTarget link;
    if (target.startsWith(u'#')) {
        link.kind = LinkTargetKind::Anchor;
        link.anchor = target.mid(1);
        return link;
    }
    if (target.startsWith(kNodePrefix)) {
        link.kind = LinkTargetKind::Node;
        QString note = target;
        if (const qsizetype hash = target.indexOf(u'#'); hash >= 0) {
            link.hasAnchor = true;
            link.anchor = target.mid(hash + 1);
            note.truncate(hash);
        }
        link.id = readId(note);
        return link;
    }
    if (target.startsWith(kAttachPrefix)) {
        link.kind = LinkTargetKind::Attachment;
        QString rest = target.mid(kAttachPrefix.size());
        // The id is digits: its extension starts at the first dot after the last separator.
        const qsizetype cut = qMax(rest.lastIndexOf(u'\\'), rest.lastIndexOf(u':'));
        if (const qsizetype dot = rest.indexOf(u'.', cut + 1); dot >= 0) {
            link.extension = rest.mid(dot);
            rest.truncate(dot);
        }
        link.id = readId(rest);
        return link;
    }
    link.address = target;
    if (target.startsWith(kFilePrefix, Qt::CaseInsensitive)) {
        // What follows the prefix is a path: one with a drive letter as it stands, any other
        // keeps its root, which is the prefix's last slash.
        link.address = target.mid(kFilePrefix.size());
        const bool drive = link.address.size() >= 2 && link.address[1] == u':' && link.address[0].isLetter();
        if (!drive)
            link.address.prepend(u'/');
    }
    link.kind = classifyLinkTarget(link.address);
    // Note and attachment names only count with their exact prefix; other spellings lead nowhere.
    if (link.kind == LinkTargetKind::Node || link.kind == LinkTargetKind::Attachment ||
        link.kind == LinkTargetKind::Anchor)
        link.kind = LinkTargetKind::Inert;
    if (link.kind == LinkTargetKind::Inert)
        link.address.clear();
    return link;
}

QString storedLinkTarget(const QString& typed) {
    QString stored = typed;
    stored.remove(u'\r');
    stored.remove(u'\n');
    return stored;
}

QString nodeLinkTarget(qint64 nodeId, const QString& anchor) {
    QString target = kNodePrefix + QString::number(nodeId);
    if (!anchor.isEmpty())
        target += u'#' + anchor;
    return target;
}

QString attachLinkTarget(qint64 attachId, const QString& name, bool isFolder) {
    QString target = kAttachPrefix + QString::number(attachId);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (!isFolder && dot >= 0 && dot > qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')))
        target += name.mid(dot);
    return target;
}

QString htmlLinkTarget(const QString& target, const QString& filesFolder) {
    if (target.startsWith(kAttachPrefix))
        return filesFolder + u'/' + target.mid(kAttachPrefix.size());
    if (target.startsWith(kNodePrefix)) {
        const QString rest = target.mid(kNodePrefix.size());
        const qsizetype hash = rest.indexOf(u'#');
        if (hash < 0)
            return rest + QStringLiteral(".html");
        return rest.left(hash) + QStringLiteral(".html#") + rest.mid(hash + 1);
    }
    return target;
}

QString htmlPictureLocation(const QString& pictureName, const QString& filesFolder) {
    if (!pictureName.startsWith(kAttachPrefix))
        return {};
    return filesFolder + u'/' + pictureName.mid(kAttachPrefix.size());
}

}  // namespace kv::editor
