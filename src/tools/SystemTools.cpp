/*
 * Finds at most one installed program of each kind in a fixed table and starts it detached.
 * findSystemTools walks the groups in order, takes the first program found on the search path and
 * captions it from its desktop entry. launchSystemTool runs the program from its own folder.
 */
#include "tools/SystemTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace kv {
namespace {

// One group per kind of tool, most common first.
const QStringList toolGroups[] = {
    {QStringLiteral("onboard"), QStringLiteral("florence"), QStringLiteral("xvkbd")},
    {QStringLiteral("gucharmap"), QStringLiteral("kcharselect")},
    {QStringLiteral("kmag"), QStringLiteral("magnus"), QStringLiteral("xmag")},
    {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("galculator"),
     QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")},
    {QStringLiteral("kolourpaint"), QStringLiteral("pinta"), QStringLiteral("mtpaint"), QStringLiteral("gpaint")},
};

// Folders are tried in order; a file that cannot be opened, or has no Name= line, moves on to the
// next folder. Localized keys such as Name[de]= do not match. For "Name=Calculator\r", mid(5)
// gives "Calculator\r" and trimmed() drops the "\r".
QString desktopName(const QString& program, const QStringList& desktopDirs) {
    for (const QString& dir : desktopDirs) {
        QFile entry(QDir(dir).filePath(program + QStringLiteral(".desktop")));
        if (!entry.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        for (const QByteArray& line : entry.readAll().split('\n'))
            if (line.startsWith("Name="))
                return QString::fromUtf8(line.mid(5)).trimmed();
    }
    return {};
}

}  // namespace

QList<SystemTool> findSystemTools(const QStringList& searchPath, const QStringList& desktopDirs) {
    QStringList dirs = desktopDirs;
    // No folders given: the platform's application folders.
    if (dirs.isEmpty())
        dirs = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    QList<SystemTool> tools;
    for (const QStringList& group : toolGroups) {
        for (const QString& program : group) {
            // An empty searchPath makes QStandardPaths search the process's PATH.
            const QString path = QStandardPaths::findExecutable(program, searchPath);
            if (path.isEmpty())
                continue;
            const QString name = desktopName(program, dirs);
            tools.append({name.isEmpty() ? program : name, path});
            // The first program found ends its group, so the result has at most one entry per
            // group, in the table's order.
            break;
        }
    }
    return tools;
}

bool launchSystemTool(const SystemTool& tool) {
    // No arguments; the working folder is the one holding the executable.
    return QProcess::startDetached(tool.path, {}, QFileInfo(tool.path).absolutePath());
}

}  // namespace kv
