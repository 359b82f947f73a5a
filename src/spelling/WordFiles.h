#pragma once
// The user's spelling files (own words, learnt suggestions, auto-correction entries): UTF-8 text,
// one entry a line.

#include <QString>
#include <QStringList>

namespace kv::spelling {

// The trimmed, non-empty lines; none when the file is missing or unreadable.
QStringList readWordLines(const QString& path);
// Replaces the file as a whole (never half written); false when it could not be written.
bool writeWordLines(const QString& path, const QStringList& lines);

}  // namespace kv::spelling
