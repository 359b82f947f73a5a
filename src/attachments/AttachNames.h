#pragma once
// Names of attachments and of the files written from them: the free-name proposal "name(k)" /
// "name(k).ext", the nine characters a typed name may not hold, picture extensions, and the
// one safe form of a stored name on disk.

#include <QString>

#include <functional>

namespace kv {

enum class NameForm { File, Folder };

// "report.pdf" -> ("report", ".pdf"); "README" -> ("README", ""). The extension runs from the
// last dot on.
QString nameBase(const QString& name);
QString nameExtension(const QString& name);

// The candidate for k: Folder form "Docs(2)", File form "report(2).pdf", "README(2)".
QString numberedName(const QString& name, NameForm form, int k);
// The first numberedName for k = 2, 3, ... for which isFree answers true.
QString ProposeFreeName(const QString& name, NameForm form, const std::function<bool(const QString&)>& isFree);

// Removes every character of \/:*?"<>| (names typed by the user).
QString RemoveForbiddenChars(const QString& name);

// Picture by extension, compared without regard to case.
bool IsPictureName(const QString& name);

// The name under which a stored name may be written into a folder: the platform's separators,
// NUL and the names "", "." and ".." can never reach the file system, so a write never leaves
// its folder.
QString SafeDiskName(const QString& storedName);

}  // namespace kv
