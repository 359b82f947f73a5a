/*
 * Gives each attachment name an icon and a readable type name taken from the desktop theme and the
 * MIME database. Both are cached per extension key, so the lookups run at most once per extension.
 * Icons live in a list that only grows, and callers hold an index into it. The generic file icon
 * sits at index 0 and the folder icon at 1; every unknown extension falls back to 0.
 */
#include "attachments/AttachIconCache.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

namespace kv {

AttachIconCache::AttachIconCache() {
    QFileIconProvider provider;
    m_icons << provider.icon(QFileIconProvider::File) << provider.icon(QFileIconProvider::Folder);
    // Names without an extension map straight to the generic icon and are never looked up.
    m_byExtension.insert(QStringLiteral(".***"), 0);
    QMimeDatabase mimes;
    // Folders all share this one description, read once here.
    m_folderType = mimes.mimeTypeForName(QStringLiteral("inode/directory")).comment();
}

// Examples: "Report.PDF" gives ".pdf", "a.tar.gz" gives ".gz", "README" gives ".***" and "name."
// gives ".".
QString AttachIconCache::extensionKey(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QStringLiteral(".***") : name.mid(dot).toLower();
}

int AttachIconCache::iconIndex(const QString& name, bool folder) {
    if (folder)
        return 1;
    const QString key = extensionKey(name);
    if (auto found = m_byExtension.constFind(key); found != m_byExtension.cend())
        return *found;
    // The icon the desktop's theme gives the type; the generic file icon when it has none.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("x") + key, QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    // An extension the theme has no icon for is cached as 0 too, so the theme is not asked again
    // for it.
    int index = 0;
    if (!icon.isNull()) {
        index = int(m_icons.size());
        m_icons << icon;
    }
    m_byExtension.insert(key, index);
    return index;
}

QIcon AttachIconCache::icon(int index) const {
    // An index outside the list gives the generic icon at index 0.
    return m_icons.value(index, m_icons.value(0));
}

QIcon AttachIconCache::iconForName(const QString& name) {
    return icon(iconIndex(name, false));
}

QString AttachIconCache::typeName(const QString& name, bool folder) {
    if (folder)
        return m_folderType;
    const QString key = extensionKey(name);
    if (auto found = m_typeNames.constFind(key); found != m_typeNames.cend())
        return *found;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("x") + key, QMimeDatabase::MatchExtension);
    // The default MIME type stands for an unknown extension, so its comment is not shown; the
    // upper-cased extension is used instead, e.g. ".xyz" gives "XYZ", and no extension gives an
    // empty name.
    QString text = type.isDefault() ? QString() : type.comment();
    if (text.isEmpty())
        text = key == QLatin1String(".***") ? QString() : key.mid(1).toUpper();
    m_typeNames.insert(key, text);
    return text;
}

}  // namespace kv
