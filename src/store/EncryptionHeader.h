#pragma once
// The first block of an encrypted knowledge base, outside SQLite's view: magic, format version,
// cipher code, page layout, the key-derivation function with its salt and cost, and a key check
// that tells a wrong password from a damaged file. The password and the keys are never stored.
//
// Version 1 files: 4 KB pages, CBC + HMAC-SHA256 per page, keys from PBKDF2-HMAC-SHA512.
// Version 2 files: the page size in the header, AES-GCM pages for the AES ciphers (CBC +
// HMAC-SHA256 for the others), keys from Argon2id with its cost in the header. Both open.

#include "common/Result.h"
#include "store/SecretBytes.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace kv::crypto {

// Bytes in front of SQLite's first page; SQLite sees the file from here on.
constexpr int headerSize = 4096;

// The keys of one encrypted file, derived from the engine password and the file's salt, with the
// page layout they apply to.
struct KeyMaterial {
    int cipherCode = 1;
    int version = 2;            // format version of the file: decides how pages are sealed
    int pageSize = 4096;        // SQLite's page size in the file
    int reservedBytes = 48;     // bytes at the end of each page for nonce and tag
    SecretBytes encryptionKey;  // as long as the cipher's key
    SecretBytes macKey;         // HMAC-SHA256 key of the page tags (CBC pages)
};

enum class FileKind { Missing, Plain, Encrypted, Other };
// What the first bytes of `path` say it is. Empty files count as Plain (SQLite treats them as new).
FileKind detectFileKind(const QString& path);

// The cost of Argon2id: passes over memoryKiB of memory in `lanes` parallel lanes.
struct Argon2Cost {
    quint32 passes = 3;
    quint32 memoryKiB = 64 * 1024;
    quint32 lanes = 4;
};

struct EncryptionHeader {
    int version = 2;
    int cipherCode = 1;
    int pageSize = 4096;
    int reservedBytes = 48;
    quint32 iterations = 0;  // version 1: PBKDF2 iterations
    Argon2Cost argon2;       // version 2
    QByteArray salt;         // 32 bytes
    QByteArray keyCheck;     // 32 bytes

    // Reads and checks the header of `path`; Damaged when its fields are not intact.
    static Result<EncryptionHeader> read(const QString& path);
    // headerSize bytes, ready to be written at the start of a new file.
    QByteArray toBytes() const;
};

// A header of the current version with a fresh salt and the current cost for a new file, and its
// keys.
EncryptionHeader makeHeader(int cipherCode, const QString& enginePassword, KeyMaterial& keys);
// The keys of a file for an engine password; nullopt when the key check says it does not fit.
std::optional<KeyMaterial> unlock(const EncryptionHeader& header, const QString& enginePassword);

// Argon2id cost given to new files and password changes (RFC 9106's second recommendation).
Argon2Cost defaultArgon2Cost();
// Test-only: makes the key derivation of new files cheap (one pass over 64 KiB) so that tests stay
// fast. Files record the cost they were made with, so files made either way open. Never called
// by the program. The count is ignored: new files no longer use PBKDF2.
void setIterationsForTests(quint32 iterations);

// Page size of new knowledge bases, encrypted or not.
int newFilePageSize();
// For benches that compare page sizes: the page size of files made from now on (512 to 65536, a
// power of two). Never called by the program.
void setNewFilePageSizeForBench(int pageSize);

}  // namespace kv::crypto
