/*
 * Reads and writes single settings values in a QSettings store that is opened afresh for each call
 * and dropped at its end. Section and name are matched case-insensitively against the spellings
 * already stored, so writing "RECENT/File1" updates an existing "Recent/file1" instead of adding a
 * second key. The store is the INI file given to setStoreFile when there is one, else the platform
 * default. An empty section or name makes a read return the fallback and a write do nothing.
 */
#include "common/SettingsStore.h"

#include <QSettings>

#include <memory>
#include <optional>

namespace kv::settings {
namespace {

// Function-local static, so the path exists before any call. Empty means the platform default.
QString& overrideFile() {
    static QString path;
    return path;
}

std::unique_ptr<QSettings> openStore() {
    if (!overrideFile().isEmpty())
        return std::make_unique<QSettings>(overrideFile(), QSettings::IniFormat);
#ifdef Q_OS_WIN
    return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\Software\\Kelvora"), QSettings::NativeFormat);
#else
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Kelvora"),
                                       QStringLiteral("Kelvora"));
#endif
}

// The stored spelling of `wanted` among `present`, compared case-insensitively; else `wanted`.
QString storedName(const QStringList& present, const QString& wanted) {
    // For example, with "Recent" stored and "RECENT" asked for, this returns "Recent". A name with
    // no match is returned as given, so a new key keeps the caller's spelling.
    for (const QString& name : present)
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return name;
    return wanted;
}

// The full key "Section/Name" as stored, so that any spelling finds the same value.
QString storedKey(QSettings& store, const QString& section, const QString& name) {
    const QString group = storedName(store.childGroups(), section);
    // Keys can only be listed inside their group, so the group is entered and left again before
    // the full key is built.
    store.beginGroup(group);
    const QString key = storedName(store.childKeys(), name);
    store.endGroup();
    return group + u'/' + key;
}

std::optional<QVariant> readValue(const QString& section, const QString& name) {
    if (section.isEmpty() || name.isEmpty())
        return std::nullopt;
    auto store = openStore();
    const QString key = storedKey(*store, section, name);
    // contains() tells a missing value from one stored as empty, so only a missing value gives
    // nullopt.
    if (!store->contains(key))
        return std::nullopt;
    return store->value(key);
}

void writeValue(const QString& section, const QString& name, const QVariant& value) {
    if (section.isEmpty() || name.isEmpty())
        return;
    auto store = openStore();
    store->setValue(storedKey(*store, section, name), value);
    // Flushes to disk before the store is destroyed at the end of the call.
    store->sync();
}

}  // namespace

void setStoreFile(const QString& path) {
    overrideFile() = path;
}

QString ReadString(const QString& section, const QString& name, const QString& fallback) {
    const auto value = readValue(section, name);
    if (!value)
        return fallback;
    // A text ends at its first zero character, as it always has.
    QString text = value->toString();
    if (const qsizetype zero = text.indexOf(QChar(u'\0')); zero >= 0)
        text.truncate(zero);
    return text;
}

void WriteString(const QString& section, const QString& name, const QString& value) {
    writeValue(section, name, value);
}

void WriteStrings(const QString& section, const QList<QPair<QString, QString>>& values) {
    if (section.isEmpty())
        return;
    auto store = openStore();
    // One store serves every pair, and entries with an empty name are skipped.
    for (const auto& [name, value] : values)
        if (!name.isEmpty())
            store->setValue(storedKey(*store, section, name), value);
    store->sync();
}

int ReadInteger(const QString& section, const QString& name, int fallback) {
    const auto value = readValue(section, name);
    if (!value)
        return fallback;
    bool isNumber = false;
    // Whitespace is trimmed, so " 42 " reads as 42. A non-number such as "4x" gives the fallback.
    const int number = value->toString().trimmed().toInt(&isNumber);
    return isNumber ? number : fallback;
}

void WriteInteger(const QString& section, const QString& name, int value) {
    writeValue(section, name, value);
}

bool ReadBool(const QString& section, const QString& name, bool fallback) {
    const auto value = readValue(section, name);
    if (!value)
        return fallback;
    bool isNumber = false;
    const int number = value->toString().trimmed().toInt(&isNumber);
    // "1" reads as true, "0" or "2" as false, and "yes" gives the fallback.
    return isNumber ? number == 1 : fallback;
}

void WriteBool(const QString& section, const QString& name, bool value) {
    // Stored as 1 or 0 so that ReadBool reads it back.
    writeValue(section, name, value ? 1 : 0);
}

QStringList ListValueNames(const QString& section) {
    if (section.isEmpty())
        return {};
    auto store = openStore();
    const QStringList groups = store->childGroups();
    const QString group = storedName(groups, section);
    // storedName returns its input when nothing matches, so this check tells a found section from
    // a missing one.
    if (!groups.contains(group))
        return {};
    store->beginGroup(group);
    return store->childKeys();
}

void DeleteSection(const QString& section) {
    if (section.isEmpty())
        return;
    auto store = openStore();
    const QStringList groups = store->childGroups();
    const QString group = storedName(groups, section);
    if (!groups.contains(group))
        return;
    // Removing the group deletes every key in it.
    store->remove(group);
    store->sync();
}

}  // namespace kv::settings
