#pragma once
// The two command-line grammars of the program, as pure functions: the file system is asked only
// through `LongPath`, so tests need no files.
//
// 1. The early scan, before any window exists, decides whether another instance takes the
//    request: "-ID<id>" in any letter case gives the node id, an existing ".kvr" file the path.
// 2. The deferred start-up, once the main window is shown, reads "-id <id>" and "-file <path>"
//    (lower case only) and falls back to the first argument as a candidate file.

#include <QString>
#include <QStringList>

#include <functional>

namespace kv {

// The absolute path of an existing file, or empty when nothing exists there.
using LongPath = std::function<QString(const QString& argument)>;
// The real file system's answer.
QString longPathOnDisk(const QString& argument);

struct EarlyRequest {
    QString file;    // pending file: an existing .kvr, absolute
    QString nodeId;  // pending node id, trimmed; may be anything the user typed
};

struct DeferredRequest {
    QString nodeId;     // value of "-id"
    QString file;       // value of "-file", empty when missing or not an existing file
    QString candidate;  // the first argument, absolute when it exists, else as typed
};

// `args` are the arguments without the program name.
EarlyRequest scanEarly(const QStringList& args, const LongPath& longPath = longPathOnDisk);
DeferredRequest scanDeferred(const QStringList& args, const LongPath& longPath = longPathOnDisk);

// True when the extension, lower-cased, is ".kvr".
bool hasKvrExtension(const QString& path);
// The node id carried by the hand-over: the decimal number, or 0 when empty or not a number.
qint64 handOverNodeId(const QString& text);

}  // namespace kv
