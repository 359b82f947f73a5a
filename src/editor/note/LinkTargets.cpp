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

}  // namespace kv::editor
