#pragma once
// The first block of an encrypted knowledge base, outside SQLite's view: magic, format version,
// cipher code, page layout, the key-derivation salt and cost, and a key check that tells a wrong
// password from a damaged file. The password and the keys are never stored.

#include "common/Result.h"
#include "store/SecretBytes.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace kv::crypto {

// Bytes in front of SQLite's first page; SQLite sees the file from here on.
constexpr int headerSize = 4096;
// Page size of encrypted files; each page ends in reservedBytes of IV and authentication tag.
constexpr int encryptedPageSize = 4096;
constexpr int reservedBytes = 48;

// The keys of one encrypted file, derived from the engine password and the file's salt.
struct KeyMaterial {
    int cipherCode = 1;
    SecretBytes encryptionKey;  // as long as the cipher's key
    SecretBytes macKey;         // HMAC-SHA256 key of the page tags
};

enum class FileKind { Missing, Plain, Encrypted, Other };
// What the first bytes of `path` say it is. Empty files count as Plain (SQLite treats them as new).
FileKind detectFileKind(const QString& path);

struct EncryptionHeader {
    int cipherCode = 1;
    quint32 iterations = 0;
    QByteArray salt;      // 32 bytes
    QByteArray keyCheck;  // 32 bytes

    // Reads and checks the header of `path`; Damaged when its fields are not intact.
    static Result<EncryptionHeader> read(const QString& path);
    // headerSize bytes, ready to be written at the start of a new file.
    QByteArray toBytes() const;
};

// A header with a fresh salt and the current cost for a new file, and its keys.
EncryptionHeader makeHeader(int cipherCode, const QString& enginePassword, KeyMaterial& keys);
// The keys of a file for an engine password; nullopt when the key check says it does not fit.
std::optional<KeyMaterial> unlock(const EncryptionHeader& header, const QString& enginePassword);

// PBKDF2 iterations given to new files; tuned so that an open costs roughly 0.1 to 0.3 s.
quint32 defaultIterations();
// Test-only: makes new files cheap to open so that tests stay fast. Files record the cost they
// were made with, so files made either way open. Never called by the program.
void setIterationsForTests(quint32 iterations);

}  // namespace kv::crypto
