#pragma once
// Small archives written by the tests with the libraries themselves, hostile names included.

#include <QByteArray>
#include <QList>
#include <QString>

namespace kv::test {

struct CraftedEntry {
    enum Type { File, Folder, Symlink, Hardlink };
    CraftedEntry(const char* name, QByteArray data = {}, Type type = File, const char* linkTarget = "")
        : CraftedEntry(QString::fromUtf8(name), std::move(data), type, linkTarget) {}
    CraftedEntry(QString name, QByteArray data = {}, Type type = File, const char* linkTarget = "")
        : name(std::move(name)), data(std::move(data)), type(type), linkTarget(QString::fromUtf8(linkTarget)) {}
    QString name;
    QByteArray data;
    Type type;
    QString linkTarget;
};

// format: a libarchive format name ("pax", "7zip", "zip"); filter: "gzip", "xz" or "".
QByteArray craftArchive(const QList<CraftedEntry>& entries, const char* format, const char* filter = "");
// A ZIP written with libzip; a symbolic link is stored with Unix attributes. A password
// encrypts every file with AES-256 (empty result when libzip cannot).
QByteArray craftZip(const QList<CraftedEntry>& entries, const QByteArray& password = {});

}  // namespace kv::test
