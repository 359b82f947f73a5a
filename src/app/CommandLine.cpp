/*
 * Implements the two command-line scans and their helpers. Each scan takes the file-system lookup
 * as a parameter and returns plain strings, and handOverNodeId turns an id string into a number.
 */
#include "app/CommandLine.h"

#include <QFileInfo>

namespace kv {

// QFileInfo reports folders as existing too, so a folder also yields a path; scanEarly filters
// those out.
QString longPathOnDisk(const QString& argument) {
    if (argument.isEmpty())
        return {};
    const QFileInfo info(argument);
    if (!info.exists())
        return {};
    return QFileInfo(info.absoluteFilePath()).absoluteFilePath();
}

bool hasKvrExtension(const QString& path) {
    return path.toLower().endsWith(QStringLiteral(".kvr"));
}

qint64 handOverNodeId(const QString& text) {
    bool isNumber = false;
    const qint64 id = text.trimmed().toLongLong(&isNumber);
    // " 42 " gives 42, while "abc" and an empty string fail the conversion and give 0.
    return isNumber ? id : 0;
}

EarlyRequest scanEarly(const QStringList& args, const LongPath& longPath) {
    EarlyRequest request;
    for (const QString& arg : args) {
        // A lone "-id" of the deferred grammar (size 3) is skipped, so "-id 42" given as two
        // arguments yields no id here, while "-ID42" yields "42". A later match overwrites an
        // earlier one.
        if (arg.size() < 4)
            continue;
        if (arg.toUpper().startsWith(QStringLiteral("-ID"))) {
            request.nodeId = arg.mid(3).trimmed();
        } else if (hasKvrExtension(arg)) {
            const QString path = longPath(arg);
            if (!path.isEmpty() && !QFileInfo(path).isDir())
                request.file = path;
        }
    }
    return request;
}

DeferredRequest scanDeferred(const QStringList& args, const LongPath& longPath) {
    DeferredRequest request;
    bool haveId = false;
    bool haveFile = false;
    // Stopping at i + 1 keeps a flag in last place from reading a value past the end. Only the
    // first "-id" and the first "-file" count.
    for (qsizetype i = 0; i + 1 < args.size(); ++i) {
        if (!haveId && args[i] == QStringLiteral("-id")) {
            request.nodeId = args[i + 1];
            haveId = true;
        } else if (!haveFile && args[i] == QStringLiteral("-file")) {
            request.file = longPath(args[i + 1]);
            haveFile = true;
        }
    }
    if (!args.isEmpty()) {
        // The candidate is the first argument whatever it is: for {"-id", "42"} it is "-id" as
        // typed, unless something of that name exists.
        const QString expanded = longPath(args.first());
        request.candidate = expanded.isEmpty() ? args.first() : expanded;
    }
    return request;
}

}  // namespace kv
