#pragma once
// The user's settings, value by value, by section and name (both case-insensitive). Every call
// opens the store, does its work and closes it: nothing is cached, so a value written by one
// running instance is read by the next call in another. Missing values give the caller's
// default; failed writes are silent.
//
// On Linux the store is an INI file, ~/.config/Kelvora/Kelvora.ini; on Windows the registry key
// HKEY_CURRENT_USER\Software\Kelvora with one sub-key per section.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace kv::settings {

QString ReadString(const QString& section, const QString& name, const QString& fallback);
void WriteString(const QString& section, const QString& name, const QString& value);
int ReadInteger(const QString& section, const QString& name, int fallback);
void WriteInteger(const QString& section, const QString& name, int value);
// True only when the stored number is exactly 1.
bool ReadBool(const QString& section, const QString& name, bool fallback);
void WriteBool(const QString& section, const QString& name, bool value);
// Several texts of one section in one visit of the store (the recent-file list writes 20 at once).
void WriteStrings(const QString& section, const QList<QPair<QString, QString>>& values);
// The value names of a section; empty when the section does not exist.
QStringList ListValueNames(const QString& section);
void DeleteSection(const QString& section);

// Points the store at another INI file (tests, portable installs). Empty restores the default.
void setStoreFile(const QString& path);

}  // namespace kv::settings
