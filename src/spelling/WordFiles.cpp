/*
 * Reads and writes the user's word files as UTF-8 lines. Reading trims each line, which also drops
 * the carriage return of CRLF files, and skips blank lines. Writing goes through QSaveFile, so the
 * old file stays until commit.
 */
#include "spelling/WordFiles.h"

#include <QFile>
#include <QSaveFile>

namespace kv::spelling {

QStringList readWordLines(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (!text.isEmpty())
            lines.append(text);
    }
    return lines;
}

bool writeWordLines(const QString& path, const QStringList& lines) {
    if (path.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QString& line : lines)
        file.write(line.toUtf8() + '\n');
    // commit() fails if any write failed, and the old file is then left as it was.
    return file.commit();
}

}  // namespace kv::spelling
