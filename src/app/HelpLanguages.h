#pragma once
// Which part of Help.kvr belongs to which user-interface language: the language's Windows
// language identifier (also what the viewer's captions follow) and the identifier of its
// top-level folder in the help file, whose start page is the node right after it.

#include <QString>

namespace kv::helpfile {

// The language identifier for a language name of the language list; 9 (English) for a name the
// help has no folder for.
int languageCode(const QString& languageName);
// The top-level folder of that language in Help.kvr; the English one (145) for any other code.
qint64 firstLevelId(int languageCode);

}  // namespace kv::helpfile
