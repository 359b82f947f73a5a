/*
 * Turns archive entry names into relative paths that stay below the target folder, and checks link
 * destinations against the same bound. Both treat backslashes as separators and refuse absolute or
 * drive-letter forms before they look at the parts.
 */
#include "archive/ArchivePaths.h"

#include <QStringList>

namespace kv {
namespace {

bool hasDriveLetter(const QString& part) {
    return part.size() >= 2 && part.at(1) == u':' && part.at(0).isLetter();
}

}  // namespace

// Example: a\./b//c becomes "a/b/c". "a/../b" is refused even though it would stay inside, and
// "./" names nothing.
std::optional<QString> safeRelativePath(const QString& entryName) {
    QString name = entryName;
    name.replace(u'\\', u'/');
    if (name.startsWith(u'/') || hasDriveLetter(name) || name.contains(QChar(0)))
        return std::nullopt;
    QStringList kept;
    for (const QString& part : name.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QStringLiteral("."))
            continue;
        if (part == QStringLiteral("..") || hasDriveLetter(part))
            return std::nullopt;
        kept << part;
    }
    if (kept.isEmpty())
        return std::nullopt;
    return kept.join(u'/');
}

bool linkStaysInside(const QString& linkPath, const QString& target) {
    QString dest = target;
    dest.replace(u'\\', u'/');
    if (dest.isEmpty() || dest.startsWith(u'/') || hasDriveLetter(dest))
        return false;
    // Walk from the link's folder; the depth may never go below the target folder.
    QStringList parts = linkPath.split(u'/', Qt::SkipEmptyParts);
    if (!parts.isEmpty())
        parts.removeLast();
    qsizetype depth = parts.size();
    for (const QString& part : dest.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QStringLiteral("."))
            continue;
        // Example: a link "x/y/l" starts at depth 2, so "../../../z" falls to -1 and is refused,
        // while "../z" ends at depth 2.
        depth += part == QStringLiteral("..") ? -1 : 1;
        if (depth < 0)
            return false;
    }
    return true;
}

}  // namespace kv
