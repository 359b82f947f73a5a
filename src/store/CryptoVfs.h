#pragma once
// The SQLite VFS of knowledge bases: a shim over the default VFS. Files without registered keys
// pass straight through (plain SQLite files). For a file whose keys are registered, the first
// headerSize bytes hold the EncryptionHeader and every page of the database after it, and every
// page image written to its rollback journal, is stored encrypted with an authentication tag.
// A page whose tag fails is reported as SQLITE_IOERR_DATA (a damaged file), never returned.

#include "store/EncryptionHeader.h"

#include <QString>

#include <memory>

namespace kv::crypto {

// Name of the VFS to pass to sqlite3_open_v2; registers it on first use.
const char* vfsName();

// The database page (from 1) whose tag failed last on this thread; 0 when unknown.
qint64 lastDamagedPage();

// Keys of one database path (and of its journal) for the lifetime of the object. Register
// before opening the connection and keep it until the connection is closed.
class KeyRegistration {
public:
    struct Entry;
    // `lenient` (repair only): a page whose tag fails reads as zeros instead of failing, so that
    // SQLite can salvage the rest; such pages are counted.
    KeyRegistration(const QString& path, const KeyMaterial& keys, bool lenient = false);
    ~KeyRegistration();
    KeyRegistration(const KeyRegistration&) = delete;
    KeyRegistration& operator=(const KeyRegistration&) = delete;

    // Switches the same for connections already open (a repair through the open connection).
    void setLenient(bool lenient);

    // Pages whose tag failed while this registration was used.
    int damagedPages() const;

private:
    QString m_path;
    std::shared_ptr<Entry> m_entry;
};

}  // namespace kv::crypto
