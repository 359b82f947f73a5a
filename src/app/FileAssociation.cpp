/*
 * Makes the program the default opener of its file type for the current user, following the XDG
 * rules. associate installs a per-user type definition and desktop entry, each only when no data
 * folder provides one and no unmarked user file is in the way. It then puts the program's desktop
 * id first in the user's mimeapps.list. dissociate takes the id out again and removes only files
 * bearing this program's mark; isAssociated reads the lists in XDG order. XdgPlaces and Program
 * supply every folder the functions touch.
 */
#include "app/FileAssociation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace kv::association {
namespace {

const QString defaultsGroup = QStringLiteral("[Default Applications]");
// Marks the per-user files this program wrote, so that dissociating removes nothing else.
const QString desktopMark = QStringLiteral("X-Kelvora-Written-For-User=true");
const QString mimeMark = QStringLiteral("<!-- Written by Kelvora for this user. -->");

QString environmentPath(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name);
    // XDG base-directory variables holding a relative path are ignored.
    return !value.isEmpty() && QDir::isAbsolutePath(value) ? value : fallback;
}

// As with a single path, relative entries are dropped: "rel:/opt/share" gives {"/opt/share"}. When
// none remain, the fallback list is used.
QStringList environmentList(const char* name, const QStringList& fallback) {
    QStringList list;
    for (const QString& dir : qEnvironmentVariable(name).split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir))
            list.append(dir);
    }
    return list.isEmpty() ? fallback : list;
}

QString mimeAppsPath(const XdgPlaces& places) {
    return places.configHome + QStringLiteral("/mimeapps.list");
}
QString userDesktopPath(const XdgPlaces& places) {
    return places.dataHome + QStringLiteral("/applications/") + QLatin1String(desktopId);
}
QString userMimeDir(const XdgPlaces& places) {
    return places.dataHome + QStringLiteral("/mime");
}
QString userMimePath(const XdgPlaces& places) {
    return userMimeDir(places) + QStringLiteral("/packages/kelvora.xml");
}

bool existsInDataDirs(const XdgPlaces& places, const QString& relative) {
    for (const QString& dir : places.dataDirs) {
        if (QFileInfo::exists(dir + u'/' + relative))
            return true;
    }
    return false;
}

Result<QString> readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return makeError(Failed, QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return QString::fromUtf8(file.readAll());
}

Status writeText(const QString& path, const QString& text) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return makeError(Failed, QStringLiteral("Cannot create the folder of %1").arg(path));
    // QSaveFile writes beside the target and replaces it only on commit, so a failed write leaves
    // the old file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        return makeError(Failed, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    return {};
}

// A missing or unreadable file counts as unmarked, so it is neither overwritten nor removed.
bool fileHasMark(const QString& path, const QString& mark) {
    const Result<QString> text = readText(path);
    return text && text->contains(mark);
}

// The desktop entries named as the type's default by one mimeapps.list; empty when it names none.
QStringList defaultsIn(const QString& text) {
    bool inDefaults = false;
    // Only key lines inside a [Default Applications] group count, and the first one naming the
    // type decides: "<type>=a.desktop;b.desktop;" gives {"a.desktop", "b.desktop"}.
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(u'[')) {
            inDefaults = line == defaultsGroup;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (inDefaults && eq > 0 && line.left(eq).trimmed() == QLatin1String(mimeType))
            return line.mid(eq + 1).split(u';', Qt::SkipEmptyParts);
    }
    return {};
}

// `text` of a mimeapps.list with the type's default list replaced by `ids` (the line removed when
// `ids` is empty); every other line stays as it was.
QString withDefaults(const QString& text, const QStringList& ids) {
    QStringList lines = text.isEmpty() ? QStringList() : text.split(u'\n');
    // A trailing newline leaves an empty last piece; dropping it keeps the join below from ending
    // in a blank line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QString entry = QLatin1String(mimeType) + u'=' + ids.join(u';') + u';';
    qsizetype group = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.startsWith(u'[')) {
            // Only the first defaults group is searched: the next group header ends the loop with
            // `group` still pointing at that first group.
            if (group >= 0)
                break;
            if (line == defaultsGroup)
                group = i;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (group >= 0 && eq > 0 && line.left(eq).trimmed() == QLatin1String(mimeType)) {
            if (ids.isEmpty())
                lines.removeAt(i);
            else
                lines[i] = entry;
            return lines.join(u'\n') + u'\n';
        }
    }
    // With nothing to remove and no line found, the text comes back unchanged.
    if (ids.isEmpty())
        return text;
    if (group >= 0) {
        // The new line goes right under the group header. Without a group, one is appended, after
        // a blank line when the text does not end in one. Empty text with ids {"x.desktop"}
        // becomes "[Default Applications]\n<type>=x.desktop;\n".
        lines.insert(group + 1, entry);
    } else {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QString());
        lines.append(defaultsGroup);
        lines.append(entry);
    }
    return lines.join(u'\n') + u'\n';
}

Result<QString> readIfExists(const QString& path) {
    // A missing file reads as empty text, which yields no defaults; only an existing file that
    // cannot be read is an error.
    if (!QFileInfo::exists(path))
        return QString();
    return readText(path);
}

// The type database of the user's data folder is rebuilt after its definitions changed; without
// the tool (it comes with every desktop) the definition is still in place for the next rebuild.
void refreshUserMimeDatabase(const XdgPlaces& places) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    // Skipped when the user's packages folder does not exist, as there is nothing there to
    // rebuild.
    if (tool.isEmpty() || !QFileInfo::exists(userMimeDir(places) + QStringLiteral("/packages")))
        return;
    QProcess process;
    // Its remarks (such as a folder outside the search path in a test) are not ours to show.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(tool, {userMimeDir(places)});
    process.waitForFinished(30000);
}

// Quotes a path for the Exec key of a desktop entry.
QString execQuoted(const QString& path) {
    QString escaped;
    for (const QChar c : path) {
        // Characters the Exec quoting treats specially get a backslash, then every backslash is
        // doubled for the string escaping. The path a$b is therefore written as "a\\$b", quotes
        // included.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            escaped += u'\\';
        escaped += c;
    }
    // The desktop-entry format escapes backslashes once more in string values.
    escaped.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    return u'"' + escaped + u'"';
}

// The shipped desktop entry with the program's own path and icon, marked as ours.
QString userDesktopEntry(const Program& program) {
    const QString shipped = program.shareDir + QStringLiteral("/applications/") + QLatin1String(desktopId);
    const Result<QString> text = readText(shipped);
    const QString icon = program.shareDir + QStringLiteral("/icons/hicolor/scalable/apps/kelvora.svg");
    // Blank lines of the shipped file are dropped; without a readable shipped file, a minimal
    // entry takes its place.
    QStringList lines =
        text ? text->split(u'\n', Qt::SkipEmptyParts)
             : QStringList{QStringLiteral("[Desktop Entry]"), QStringLiteral("Type=Application"),
                           QStringLiteral("Name=Kelvora"),    QStringLiteral("Terminal=false"),
                           QStringLiteral("Exec=kelvora %f"), QStringLiteral("MimeType=application/x-kelvora;")};
    for (QString& line : lines) {
        // Exec gets the quoted path plus %f for the file argument, and TryExec the bare path. Icon
        // gets the shipped icon only when that file exists.
        if (line.startsWith(QLatin1String("Exec=")))
            line = QStringLiteral("Exec=") + execQuoted(program.programPath) + QStringLiteral(" %f");
        else if (line.startsWith(QLatin1String("TryExec=")))
            line = QStringLiteral("TryExec=") + program.programPath;
        else if (line.startsWith(QLatin1String("Icon=")) && QFileInfo::exists(icon))
            line = QStringLiteral("Icon=") + icon;
    }
    // The mark goes into the main group, before any other group.
    qsizetype end = 1;
    // Starts at 1 to pass the group header on the first line, so the mark lands before the second
    // group or at the end.
    while (end < lines.size() && !lines[end].startsWith(u'['))
        ++end;
    lines.insert(end, desktopMark);
    return lines.join(u'\n') + u'\n';
}

Status installForUser(const XdgPlaces& places, const Program& program) {
    // A definition in any system data folder makes the user copy unnecessary. An existing user
    // file without the mark is not this program's and is left alone.
    if (!existsInDataDirs(places, QStringLiteral("mime/packages/kelvora.xml"))) {
        const QString target = userMimePath(places);
        if (!QFileInfo::exists(target) || fileHasMark(target, mimeMark)) {
            const Result<QString> shipped = readText(program.shareDir + QStringLiteral("/mime/packages/kelvora.xml"));
            if (!shipped)
                return shipped.error();
            QString definition = *shipped;
            // The mark goes after the XML declaration line when there is one, since nothing may
            // precede that declaration.
            const qsizetype afterProlog =
                definition.startsWith(QLatin1String("<?xml")) ? definition.indexOf(u'\n') + 1 : 0;
            definition.insert(afterProlog, mimeMark + u'\n');
            KV_TRY(writeText(target, definition));
            refreshUserMimeDatabase(places);
        }
    }
    // The same rule holds for the desktop entry.
    if (!existsInDataDirs(places, QStringLiteral("applications/") + QLatin1String(desktopId))) {
        const QString target = userDesktopPath(places);
        if (!QFileInfo::exists(target) || fileHasMark(target, desktopMark))
            KV_TRY(writeText(target, userDesktopEntry(program)));
    }
    return {};
}

}  // namespace

XdgPlaces XdgPlaces::fromEnvironment() {
    const QString home = QDir::homePath();
    XdgPlaces places;
    places.configHome = environmentPath("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    places.configDirs = environmentList("XDG_CONFIG_DIRS", {QStringLiteral("/etc/xdg")});
    places.dataHome = environmentPath("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
    places.dataDirs =
        environmentList("XDG_DATA_DIRS", {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")});
    // "X:Y" gives the desktops X and Y, whose lists isAssociated reads as x-mimeapps.list and
    // y-mimeapps.list.
    places.desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
    return places;
}

Program Program::running() {
    const QString dir = QCoreApplication::applicationDirPath();
    return {QCoreApplication::applicationFilePath(), QDir::cleanPath(dir + QStringLiteral("/../share"))};
}

bool isAssociated(const XdgPlaces& places) {
    // Folders in order: user config, the system config folders, the user's applications folder,
    // then each system data folder's applications folder.
    QStringList dirs{places.configHome};
    dirs += places.configDirs;
    dirs.append(places.dataHome + QStringLiteral("/applications"));
    for (const QString& dir : places.dataDirs)
        dirs.append(dir + QStringLiteral("/applications"));
    // In each folder a desktop's own list comes before the common one.
    QStringList lists;
    for (const QString& dir : dirs) {
        for (const QString& desktop : places.desktops)
            lists.append(dir + u'/' + desktop.toLower() + QStringLiteral("-mimeapps.list"));
        lists.append(dir + QStringLiteral("/mimeapps.list"));
    }
    // The first list that names any default decides, and the program counts as associated only
    // when its id comes first there. An unreadable list is passed over.
    for (const QString& path : lists) {
        const Result<QString> text = readIfExists(path);
        const QStringList ids = text ? defaultsIn(*text) : QStringList();
        if (!ids.isEmpty())
            return ids.first().trimmed() == QLatin1String(desktopId);
    }
    return false;
}

Status associate(const XdgPlaces& places, const Program& program) {
    // The definition and the desktop entry are installed first, so the new default names an entry
    // that is in place.
    KV_TRY(installForUser(places, program));
    const Result<QString> text = readIfExists(mimeAppsPath(places));
    if (!text)
        return text.error();
    QStringList ids = defaultsIn(*text);
    // Any earlier occurrence is removed before the id is put first, and the others keep their
    // order behind it: {o.desktop, ours} becomes {ours, o.desktop}.
    ids.removeAll(QLatin1String(desktopId));
    ids.prepend(QLatin1String(desktopId));
    return writeText(mimeAppsPath(places), withDefaults(*text, ids));
}

Status dissociate(const XdgPlaces& places) {
    const Result<QString> text = readIfExists(mimeAppsPath(places));
    if (!text)
        return text.error();
    QStringList ids = defaultsIn(*text);
    if (ids.removeAll(QLatin1String(desktopId)) > 0)
        KV_TRY(writeText(mimeAppsPath(places), withDefaults(*text, ids)));
    if (fileHasMark(userDesktopPath(places), desktopMark) && !QFile::remove(userDesktopPath(places)))
        return makeError(Failed, QStringLiteral("Cannot remove %1").arg(userDesktopPath(places)));
    // Removing the definition is followed by a rebuild, so the user's type database drops it as
    // well.
    if (fileHasMark(userMimePath(places), mimeMark)) {
        if (!QFile::remove(userMimePath(places)))
            return makeError(Failed, QStringLiteral("Cannot remove %1").arg(userMimePath(places)));
        refreshUserMimeDatabase(places);
    }
    return {};
}

}  // namespace kv::association
