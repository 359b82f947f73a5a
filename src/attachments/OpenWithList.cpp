/*
 * Builds the list of programs offered for a file from freedesktop .desktop files and mimeapps.list
 * files. BuildOpenWithList finds the file's MIME type by extension, with its aliases and
 * ancestors. It collects default, added and removed ids from each mimeapps.list in order and reads
 * the application entries through readApplications. It then merges defaults, added and name-sorted
 * declaring applications into one list, skipping removed, unusable and duplicate-name entries.
 * execToCommandLine rewrites each kept Exec line so the file argument is "%1", and CommandForFile
 * later splits such a line and substitutes the path without a shell.
 */
#include "attachments/OpenWithList.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMimeDatabase>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>

namespace kv {
namespace {

// An entry with empty name and exec marks an id that is hidden, not an application, or whose
// TryExec is missing; BuildOpenWithList skips such ids.
struct DesktopEntry {
    QString id;
    QString name;
    QString exec;
    QStringList mimeTypes;
};

// "key=value" lines of one group of a desktop-style file.
QHash<QString, QString> readGroup(const QString& path, const QString& group) {
    QHash<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    QTextStream in(&file);
    bool inGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // The flag is on only after the exact header, so keys of other groups and keys before
            // any header are ignored.
            inGroup = line == QLatin1Char('[') + group + QLatin1Char(']');
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq > 0 drops lines without '=' and lines with an empty key. A repeated key keeps its
        // last value, since insert replaces.
        if (inGroup && eq > 0)
            values.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return values;
}

QStringList splitList(const QString& value) {
    QStringList items = value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& item : items)
        item = item.trimmed();
    // Trimming can leave an item empty, which this drops: "a.desktop; ;b.desktop" gives two ids.
    items.removeAll(QString());
    return items;
}

QString localized(const QHash<QString, QString>& values, const QString& key) {
    const QString locale = QLocale().name();  // e.g. de_DE
    // For de_DE this tries Name[de_DE], then Name[de], then plain Name.
    for (const QString& tag : {locale, locale.section(QLatin1Char('_'), 0, 0)}) {
        const QString value = values.value(key + QLatin1Char('[') + tag + QLatin1Char(']'));
        if (!value.isEmpty())
            return value;
    }
    return values.value(key);
}

// Exec field codes: the file arguments become "%1", the others go; "%%" is a percent sign.
QString execToCommandLine(const QString& exec) {
    QString out;
    bool fileUsed = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        // A '%' as the last character is kept as text.
        if (exec[i] != QLatin1Char('%') || i + 1 >= exec.size()) {
            out += exec[i];
            continue;
        }
        const QChar code = exec[++i];
        if (code == QLatin1Char('%')) {
            out += QLatin1Char('%');
        } else if (QStringLiteral("fFuU").contains(code) && !fileUsed) {
            out += QStringLiteral("\"%1\"");
            fileUsed = true;
        }
    }
    // Collapses the spaces left where codes were removed.
    return out.simplified();
}

QString resolveProgram(const QString& commandLine) {
    const QStringList parts = QProcess::splitCommand(commandLine);
    if (parts.isEmpty())
        return {};
    const QString program = parts.first();
    // A program given with a slash must itself be executable; a bare name is searched on PATH. An
    // empty result means nothing can run.
    if (program.contains(QLatin1Char('/')))
        return QFileInfo(program).isExecutable() ? program : QString();
    return QStandardPaths::findExecutable(program);
}

QHash<QString, DesktopEntry> readApplications(const QStringList& folders) {
    QHash<QString, DesktopEntry> entries;
    for (const QString& folder : folders) {
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The id is the path below the folder with '/' turned into '-', so kde/foo.desktop
            // becomes kde-foo.desktop.
            const QString id = QDir(folder).relativeFilePath(path).replace(QLatin1Char('/'), QLatin1Char('-'));
            if (entries.contains(id))
                continue;  // the more important folder came first
            const auto values = readGroup(path, QStringLiteral("Desktop Entry"));
            DesktopEntry entry;
            entry.id = id;
            if (values.value(QStringLiteral("Type")) != QLatin1String("Application") ||
                values.value(QStringLiteral("Hidden")) == QLatin1String("true")) {
                // An empty entry still claims the id, so the same id in a later folder cannot
                // bring the application back.
                entries.insert(id, entry);  // hides the same id further down
                continue;
            }
            const QString tryExec = values.value(QStringLiteral("TryExec"));
            if (!tryExec.isEmpty() && resolveProgram(tryExec).isEmpty()) {
                entries.insert(id, entry);
                continue;
            }
            entry.name = localized(values, QStringLiteral("Name"));
            entry.exec = values.value(QStringLiteral("Exec"));
            entry.mimeTypes = splitList(values.value(QStringLiteral("MimeType")));
            entries.insert(id, entry);
        }
    }
    return entries;
}

}  // namespace

OpenWithDirs OpenWithDirs::system() {
    OpenWithDirs dirs;
    // Config locations come first, then the applications folders, each in the standard order of
    // importance.
    dirs.applications = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString& config : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        dirs.mimeAppsLists << config + QStringLiteral("/mimeapps.list");
    for (const QString& apps : dirs.applications)
        dirs.mimeAppsLists << apps + QStringLiteral("/mimeapps.list");
    return dirs;
}

QList<OpenWithEntry> BuildOpenWithList(const QString& fileName, const OpenWithDirs& dirs) {
    // MatchExtension decides by the name alone; the file need not exist.
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    QStringList types{mime.name()};
    types << mime.aliases() << mime.allAncestors();

    QStringList defaults, added;
    QSet<QString> removed;
    for (const QString& list : dirs.mimeAppsLists) {
        const auto defaultApps = readGroup(list, QStringLiteral("Default Applications"));
        const auto addedApps = readGroup(list, QStringLiteral("Added Associations"));
        const auto removedApps = readGroup(list, QStringLiteral("Removed Associations"));
        for (const QString& type : types) {
            // Ids are appended per list file and then per type, so a more important file's ids
            // come first. A repeated id is later skipped by the name check.
            defaults << splitList(defaultApps.value(type));
            added << splitList(addedApps.value(type));
            // A removal in any list file drops the id everywhere, even where another file names it
            // as default.
            for (const QString& id : splitList(removedApps.value(type)))
                removed.insert(id);
        }
    }

    const QHash<QString, DesktopEntry> apps = readApplications(dirs.applications);
    QStringList declared;
    for (const DesktopEntry& entry : apps)
        for (const QString& type : types)
            if (entry.mimeTypes.contains(type)) {
                declared << entry.id;
                break;
            }
    // Only declaring applications are sorted, by display name in the user's locale; defaults and
    // added ids keep their listed order.
    std::sort(declared.begin(), declared.end(),
              [&](const QString& a, const QString& b) { return apps[a].name.localeAwareCompare(apps[b].name) < 0; });

    QList<OpenWithEntry> list;
    QSet<QString> names;
    for (const QString& id : defaults + added + declared) {
        if (removed.contains(id) || !apps.contains(id))
            continue;
        const DesktopEntry& entry = apps[id];
        // The first entry with a given name wins, so a default hides a later application of the
        // same name.
        if (entry.name.isEmpty() || entry.exec.isEmpty() || names.contains(entry.name))
            continue;
        const QString command = execToCommandLine(entry.exec);
        // Entries whose program cannot be found are left out rather than offered and failing
        // later.
        const QString program = resolveProgram(command);
        if (program.isEmpty())
            continue;
        names.insert(entry.name);
        list.append({entry.name, command, program});
    }
    return list;
}

std::optional<ProgramCall> CommandForFile(const QString& commandLine, const QString& path) {
    QStringList parts = QProcess::splitCommand(commandLine);
    if (parts.isEmpty())
        return std::nullopt;
    for (QString& part : parts) {
        // Only the first part containing "%1" is changed, and the path goes in as one argument
        // even with spaces or quotes. A command without "%1" runs without the path.
        const qsizetype at = part.indexOf(QStringLiteral("%1"));
        if (at >= 0) {
            part.replace(at, 2, path);
            break;
        }
    }
    ProgramCall call;
    // The first part is the program; the rest are its arguments.
    call.program = parts.takeFirst();
    call.arguments = parts;
    return call;
}

}  // namespace kv
