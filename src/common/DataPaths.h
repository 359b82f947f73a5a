#pragma once
// Where the program's shipped data lives (language tables, Help.kvr, Examples.kvr). It is found
// from the folder of the running program, never from a path fixed at build time, so that the build
// tree, an installed tree and an installed tree moved elsewhere all work:
//   <program folder>/<name>                       the build tree, and a flat folder on Windows
//   <program folder>/../share/kelvora/<name>      an installed tree (bin/ beside share/)

#include <QString>

namespace kv {

// The first of the places above where `name` exists, or empty when it exists in neither.
QString findDataPath(const QString& programDir, const QString& name);
// The same for the running program (QCoreApplication::applicationDirPath).
QString dataPath(const QString& name);

}  // namespace kv
