/*
 * Builds, parses and checks the 4096-byte block at the start of an encrypted knowledge base, and
 * turns an engine password into page keys. fieldBytes lays out the fields once for both the key
 * check and, with the key check appended, the SHA-256 digest that toBytes writes and read
 * verifies. derive gets a 64-byte master key from PBKDF2 (version 1) or Argon2id (version 2) and
 * splits it by HMAC labels into the encryption, MAC and check keys. makeHeader runs it with a
 * fresh salt, and unlock accepts the keys only when the recomputed key check equals the stored
 * one.
 */
#include "store/EncryptionHeader.h"

#include "store/PageCipher.h"

#include <QFile>

#include <argon2.h>
#include <crypto++/hmac.h>
#include <crypto++/misc.h>
#include <crypto++/osrng.h>
#include <crypto++/pwdbased.h>
#include <crypto++/sha.h>

#include <atomic>
#include <cstring>

namespace kv::crypto {
namespace {

constexpr char magic[8] = {'K', 'V', 'R', 'C', 'R', 'Y', 'P', 'T'};
constexpr char sqliteMagic[16] = "SQLite format 3";  // with its terminating zero
// New files are always written in this version; read accepts 1 and 2.
constexpr quint16 currentVersion = 2;
constexpr quint16 kdfPbkdf2Sha512 = 1;
constexpr quint16 kdfArgon2id = 2;
constexpr int saltSize = 32;
constexpr int checkSize = 32;
constexpr int digestSize = 32;
// Field offsets inside the header block (little-endian integers). Both versions share the start;
// version 2 has the Argon2 memory and lanes after the pass count, which moves the salt.
constexpr int offVersion = 8, offCipher = 10, offPageSize = 12, offReserve = 16, offKdf = 18, offIterations = 20;
// Worked layout: version 1 has salt at 24, key check at 56 and digest at 88 (ending at 120);
// version 2 has salt at 32, key check at 64 and digest at 96 (ending at 128). The rest of the
// block up to headerSize is zeros.
constexpr int offMemoryV2 = 24, offLanesV2 = 28;
constexpr int offSaltV1 = 24, offSaltV2 = 32;

int saltOffset(int version) {
    return version == 1 ? offSaltV1 : offSaltV2;
}
int checkOffset(int version) {
    return saltOffset(version) + saltSize;
}
int digestOffset(int version) {
    return checkOffset(version) + checkSize;
}

// A flipped bit in the cost must not make an open hang for hours or take all memory.
constexpr quint32 maxIterations = 20'000'000;
// Upper bounds checked by read on version 2 costs: at most 64 passes, 4 GiB of memory and 16
// lanes.
constexpr quint32 maxPasses = 64;
constexpr quint32 maxMemoryKiB = 4u * 1024 * 1024;
constexpr quint32 maxLanes = 16;

// Process-wide switches set by tests and benches; atomics so that any thread may read them while a
// file is made.
std::atomic<bool> cheapKeysForTests{false};
std::atomic<int> pageSizeOfNewFiles{4096};

// Little-endian writers and readers: put32 of 0x00001000 stores the bytes 00 10 00 00, and get32
// reads them back as 4096.
void put16(QByteArray& bytes, int offset, quint16 value) {
    bytes[offset] = char(value & 0xff);
    bytes[offset + 1] = char(value >> 8);
}
void put32(QByteArray& bytes, int offset, quint32 value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xff);
}
quint16 get16(const QByteArray& bytes, int offset) {
    return quint16(uchar(bytes[offset]) | (uchar(bytes[offset + 1]) << 8));
}
quint32 get32(const QByteArray& bytes, int offset) {
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | uchar(bytes[offset + i]);
    return value;
}

const unsigned char* bytesOf(const QByteArray& bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

// The fields the key check and the digest cover, in file order.
QByteArray fieldBytes(const EncryptionHeader& header) {
    // Sized to end where the key check starts, so the key check never covers itself; the memcpy
    // below needs header.salt to hold at least 32 bytes.
    QByteArray bytes(checkOffset(header.version), '\0');
    std::memcpy(bytes.data(), magic, sizeof magic);
    put16(bytes, offVersion, quint16(header.version));
    put16(bytes, offCipher, quint16(header.cipherCode));
    put32(bytes, offPageSize, quint32(header.pageSize));
    put16(bytes, offReserve, quint16(header.reservedBytes));
    if (header.version == 1) {
        put16(bytes, offKdf, kdfPbkdf2Sha512);
        put32(bytes, offIterations, header.iterations);
    } else {
        put16(bytes, offKdf, kdfArgon2id);
        put32(bytes, offIterations, header.argon2.passes);
        put32(bytes, offMemoryV2, header.argon2.memoryKiB);
        put32(bytes, offLanesV2, header.argon2.lanes);
    }
    std::memcpy(bytes.data() + saltOffset(header.version), header.salt.constData(), saltSize);
    return bytes;
}

// Subkey `label` of the master key: HMAC-SHA512(master, label), cut to `size` bytes.
SecretBytes subkey(const SecretBytes& master, const char* label, std::size_t size) {
    // Different labels give independent subkeys from one master key; size must not exceed the 64
    // bytes of a SHA-512 digest.
    CryptoPP::HMAC<CryptoPP::SHA512> hmac(master.data(), master.size());
    SecretBytes full(CryptoPP::SHA512::DIGESTSIZE);
    hmac.CalculateDigest(full.data(), reinterpret_cast<const unsigned char*>(label), std::strlen(label));
    return SecretBytes(full.data(), size);
}

struct Derived {
    KeyMaterial keys;
    QByteArray keyCheck;
};

// The 64-byte master key; empty when the KDF failed (no memory for Argon2).
SecretBytes masterKey(const EncryptionHeader& header, const SecretBytes& password) {
    // Both KDFs fill the same 64 bytes, so the subkeys are derived the same way for both versions.
    SecretBytes master(CryptoPP::SHA512::DIGESTSIZE);
    if (header.version == 1) {
        CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA512> kdf;
        kdf.DeriveKey(master.data(), master.size(), 0, password.data(), password.size(), bytesOf(header.salt),
                      std::size_t(header.salt.size()), header.iterations);
        return master;
    }
    const Argon2Cost& cost = header.argon2;
    const int rc =
        argon2id_hash_raw(cost.passes, cost.memoryKiB, cost.lanes, password.data(), password.size(),
                          bytesOf(header.salt), std::size_t(header.salt.size()), master.data(), master.size());
    // Argon2id reports failure (such as no memory for its cost) by a code; it becomes an empty
    // key, which derive turns into nullopt.
    return rc == ARGON2_OK ? master : SecretBytes();
}

std::optional<Derived> derive(const EncryptionHeader& header, const QString& enginePassword) {
    // The engine password is 128 hexadecimal digits: its Latin-1 bytes are the KDF input.
    SecretBytes password(std::size_t(enginePassword.size()));
    // Each character becomes one byte; characters outside Latin-1 would all map to the same byte,
    // which the hexadecimal password never contains.
    for (qsizetype i = 0; i < enginePassword.size(); ++i)
        password.data()[i] = uchar(enginePassword.at(i).toLatin1());
    const SecretBytes master = masterKey(header, password);
    if (master.empty())
        return std::nullopt;

    Derived derived;
    derived.keys.cipherCode = header.cipherCode;
    derived.keys.version = header.version;
    derived.keys.pageSize = header.pageSize;
    derived.keys.reservedBytes = header.reservedBytes;
    derived.keys.encryptionKey = subkey(master, "kelvora page encryption", cipherKeyLength(header.cipherCode));
    derived.keys.macKey = subkey(master, "kelvora page authentication", 32);
    // The check key is used only for the key check, so storing that check in the header gives away
    // neither page key.
    const SecretBytes checkKey = subkey(master, "kelvora key check", 32);
    const QByteArray fields = fieldBytes(header);
    // Because the check covers every field and the salt, a wrong password and a changed cost or
    // cipher both give a check that differs from the stored one.
    CryptoPP::HMAC<CryptoPP::SHA256> hmac(checkKey.data(), checkKey.size());
    derived.keyCheck.resize(checkSize);
    hmac.CalculateDigest(reinterpret_cast<unsigned char*>(derived.keyCheck.data()), bytesOf(fields),
                         std::size_t(fields.size()));
    return derived;
}

bool isPageSize(quint32 size) {
    // A power of two from 512 to 65536: 4096 passes (4096 & 4095 is 0), 3000 fails (3000 & 2999 is
    // not 0) and 256 fails the lower bound.
    return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

}  // namespace

// Reads at most 16 bytes: an empty file is Plain because SQLite treats it as new, and a file that
// starts with the 8-byte magic is Encrypted whatever follows.
FileKind detectFileKind(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return FileKind::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return FileKind::Other;
    const QByteArray start = file.read(16);
    if (start.isEmpty() || start == QByteArray(sqliteMagic, 16))
        return FileKind::Plain;
    if (start.startsWith(QByteArray(magic, sizeof magic)))
        return FileKind::Encrypted;
    return FileKind::Other;
}

Result<EncryptionHeader> EncryptionHeader::read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return makeError(Failed, file.errorString());
    const QByteArray bytes = file.read(headerSize);
    const auto damaged = [] {
        return makeError(Damaged, QStringLiteral("the encryption header of the file is damaged."));
    };
    // At least the magic and the two version bytes must be present before the version can be read.
    if (bytes.size() < offVersion + 2 || !bytes.startsWith(QByteArray(magic, sizeof magic)))
        return damaged();
    // An unknown version in an intact header (its digest where a known layout keeps it) is a newer
    // file; otherwise the version field itself is damaged.
    const int version = get16(bytes, offVersion);
    if (version != 1 && version != 2) {
        // The digest is tested at the place each known layout keeps it; a match there means the
        // header is whole and only its version is unknown, so Unsupported is given rather than
        // Damaged.
        for (int known : {1, 2}) {
            unsigned char digest[digestSize];
            CryptoPP::SHA256().CalculateDigest(digest, bytesOf(bytes), std::size_t(digestOffset(known)));
            if (CryptoPP::VerifyBufsEqual(digest, bytesOf(bytes) + digestOffset(known), digestSize))
                return makeError(Unsupported,
                                 QStringLiteral("the file was encrypted by a newer version of the program."));
        }
        return damaged();
    }
    const int digestAt = digestOffset(version);
    unsigned char digest[digestSize];
    // The digest covers every byte before it, the key check included, so a flipped bit anywhere in
    // the fields is reported as Damaged before any key is derived.
    CryptoPP::SHA256().CalculateDigest(digest, bytesOf(bytes), std::size_t(digestAt));
    if (!CryptoPP::VerifyBufsEqual(digest, bytesOf(bytes) + digestAt, digestSize))
        return damaged();
    const quint16 kdf = get16(bytes, offKdf);
    // With an intact digest, a KDF code that does not belong to the version can only come from a
    // newer writer.
    if (kdf != (version == 1 ? kdfPbkdf2Sha512 : kdfArgon2id))
        return makeError(Unsupported, QStringLiteral("the file was encrypted by a newer version of the program."));
    EncryptionHeader header;
    header.version = version;
    header.cipherCode = get16(bytes, offCipher);
    header.pageSize = int(get32(bytes, offPageSize));
    header.reservedBytes = get16(bytes, offReserve);
    header.salt = bytes.mid(saltOffset(version), saltSize);
    header.keyCheck = bytes.mid(checkOffset(version), checkSize);
    // The reserve must equal what the page cipher needs for this version and cipher, or the page
    // layout would not match the keys.
    if (!isKnownCipher(header.cipherCode) || !isPageSize(quint32(header.pageSize)) ||
        header.reservedBytes != pageReservedBytes(version, header.cipherCode))
        return damaged();
    if (version == 1) {
        header.iterations = get32(bytes, offIterations);
        // Version 1 files always have 4096-byte pages; an iteration count of zero or beyond the
        // maximum would make an open either pointless or very long.
        if (header.pageSize != 4096 || header.iterations == 0 || header.iterations > maxIterations)
            return damaged();
    } else {
        header.argon2 = {get32(bytes, offIterations), get32(bytes, offMemoryV2), get32(bytes, offLanesV2)};
        const Argon2Cost& cost = header.argon2;
        // Argon2 needs at least 8 KiB per lane, so with 4 lanes memoryKiB must be at least 32.
        if (cost.passes == 0 || cost.passes > maxPasses || cost.lanes == 0 || cost.lanes > maxLanes ||
            cost.memoryKiB < 8 * cost.lanes || cost.memoryKiB > maxMemoryKiB)
            return damaged();
    }
    return header;
}

// For a version 2 header the block is 64 field bytes, the 32-byte key check and the 32-byte
// digest, 128 bytes in all, followed by 3968 zero bytes.
QByteArray EncryptionHeader::toBytes() const {
    QByteArray bytes = fieldBytes(*this);
    bytes.append(keyCheck);
    unsigned char digest[digestSize];
    CryptoPP::SHA256().CalculateDigest(digest, bytesOf(bytes), std::size_t(bytes.size()));
    bytes.append(reinterpret_cast<const char*>(digest), digestSize);
    bytes.append(QByteArray(headerSize - bytes.size(), '\0'));
    return bytes;
}

EncryptionHeader makeHeader(int cipherCode, const QString& enginePassword, KeyMaterial& keys) {
    EncryptionHeader header;
    header.version = currentVersion;
    header.cipherCode = cipherCode;
    header.pageSize = newFilePageSize();
    header.reservedBytes = pageReservedBytes(currentVersion, cipherCode);
    // Cheap cost for tests is one pass over 64 KiB in one lane; files record whichever cost they
    // were made with.
    header.argon2 = cheapKeysForTests.load() ? Argon2Cost{1, 64, 1} : defaultArgon2Cost();
    header.salt.resize(saltSize);
    // A fresh random salt per file means the same password gives different keys for every new
    // file.
    CryptoPP::OS_GenerateRandomBlock(false, reinterpret_cast<unsigned char*>(header.salt.data()), saltSize);
    std::optional<Derived> derived = derive(header, enginePassword);
    if (!derived)  // Argon2 found no memory: the keys stay empty and the file cannot be made
        return header;
    // The keys go out through the reference parameter; on failure they are left untouched, which
    // callers detect by an empty encryptionKey.
    header.keyCheck = derived->keyCheck;
    keys = std::move(derived->keys);
    return header;
}

std::optional<KeyMaterial> unlock(const EncryptionHeader& header, const QString& enginePassword) {
    // An empty password never unlocks a file, and no KDF is run for it.
    if (enginePassword.isEmpty())
        return std::nullopt;
    std::optional<Derived> derived = derive(header, enginePassword);
    // The size test comes first because VerifyBufsEqual compares a fixed 32 bytes of each buffer.
    if (!derived || derived->keyCheck.size() != header.keyCheck.size() ||
        !CryptoPP::VerifyBufsEqual(bytesOf(derived->keyCheck), bytesOf(header.keyCheck), checkSize))
        return std::nullopt;
    return std::move(derived->keys);
}

Argon2Cost defaultArgon2Cost() {
    // Three passes over 64 MiB in four lanes.
    return {3, 64 * 1024, 4};
}

void setIterationsForTests(quint32) {
    // Only the flag is stored; the count given is not used.
    cheapKeysForTests.store(true);
}

int newFilePageSize() {
    return pageSizeOfNewFiles.load();
}

void setNewFilePageSizeForBench(int pageSize) {
    // Sizes that are not a power of two from 512 to 65536 are ignored, and the previous size
    // stays.
    if (isPageSize(quint32(pageSize)))
        pageSizeOfNewFiles.store(pageSize);
}

}  // namespace kv::crypto
