/*
 * Looks for shipped data beside the program, then in ../share/kelvora. Returns the first existing
 * path, or empty when neither exists or no application object exists.
 */
#include "common/DataPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace kv {

QString findDataPath(const QString& programDir, const QString& name) {
    const QDir dir(programDir);
    for (const QString& candidate : {dir.filePath(name), dir.filePath(QStringLiteral("../share/kelvora/") + name)}) {
        if (QFileInfo::exists(candidate))
            return QDir::cleanPath(candidate);
    }
    return {};
}

QString dataPath(const QString& name) {
    if (!QCoreApplication::instance())
        return {};
    return findDataPath(QCoreApplication::applicationDirPath(), name);
}

}  // namespace kv
