#include "store/EncryptionHeader.h"

#include "store/PageCipher.h"

#include <QFile>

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
constexpr quint16 formatVersion = 1;
constexpr quint16 kdfPbkdf2Sha512 = 1;
constexpr int saltSize = 32;
constexpr int checkSize = 32;
// Field offsets inside the header block (little-endian integers).
constexpr int offVersion = 8, offCipher = 10, offPageSize = 12, offReserve = 16, offKdf = 18, offIterations = 20,
              offSalt = 24, offCheck = offSalt + saltSize, offDigest = offCheck + checkSize, digestedSize = offDigest,
              digestSize = 32;
// A flipped bit in the cost must not make an open hang for hours.
constexpr quint32 maxIterations = 20'000'000;

// About 0.18 s of PBKDF2-HMAC-SHA512 on the development machine (bench_crypto prints it).
std::atomic<quint32> newFileIterations{80'000};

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
    QByteArray bytes(offCheck, '\0');
    std::memcpy(bytes.data(), magic, sizeof magic);
    put16(bytes, offVersion, formatVersion);
    put16(bytes, offCipher, quint16(header.cipherCode));
    put32(bytes, offPageSize, encryptedPageSize);
    put16(bytes, offReserve, reservedBytes);
    put16(bytes, offKdf, kdfPbkdf2Sha512);
    put32(bytes, offIterations, header.iterations);
    std::memcpy(bytes.data() + offSalt, header.salt.constData(), saltSize);
    return bytes;
}

// Subkey `label` of the PBKDF2 output: HMAC-SHA512(master, label), cut to `size` bytes.
SecretBytes subkey(const SecretBytes& master, const char* label, std::size_t size) {
    CryptoPP::HMAC<CryptoPP::SHA512> hmac(master.data(), master.size());
    SecretBytes full(CryptoPP::SHA512::DIGESTSIZE);
    hmac.CalculateDigest(full.data(), reinterpret_cast<const unsigned char*>(label), std::strlen(label));
    return SecretBytes(full.data(), size);
}

struct Derived {
    KeyMaterial keys;
    QByteArray keyCheck;
};

Derived derive(const EncryptionHeader& header, const QString& enginePassword) {
    // The engine password is 128 hexadecimal digits: its Latin-1 bytes are the KDF input.
    SecretBytes password(std::size_t(enginePassword.size()));
    for (qsizetype i = 0; i < enginePassword.size(); ++i)
        password.data()[i] = uchar(enginePassword.at(i).toLatin1());
    SecretBytes master(CryptoPP::SHA512::DIGESTSIZE);
    CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA512> kdf;
    kdf.DeriveKey(master.data(), master.size(), 0, password.data(), password.size(), bytesOf(header.salt),
                  std::size_t(header.salt.size()), header.iterations);

    Derived derived;
    derived.keys.cipherCode = header.cipherCode;
    derived.keys.encryptionKey = subkey(master, "kelvora page encryption", cipherKeyLength(header.cipherCode));
    derived.keys.macKey = subkey(master, "kelvora page authentication", 32);
    const SecretBytes checkKey = subkey(master, "kelvora key check", 32);
    const QByteArray fields = fieldBytes(header);
    CryptoPP::HMAC<CryptoPP::SHA256> hmac(checkKey.data(), checkKey.size());
    derived.keyCheck.resize(checkSize);
    hmac.CalculateDigest(reinterpret_cast<unsigned char*>(derived.keyCheck.data()), bytesOf(fields),
                         std::size_t(fields.size()));
    return derived;
}

}  // namespace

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
    if (bytes.size() < offDigest + digestSize || !bytes.startsWith(QByteArray(magic, sizeof magic)))
        return damaged();
    unsigned char digest[digestSize];
    CryptoPP::SHA256().CalculateDigest(digest, bytesOf(bytes), digestedSize);
    if (!CryptoPP::VerifyBufsEqual(digest, bytesOf(bytes) + offDigest, digestSize))
        return damaged();
    if (get16(bytes, offVersion) != formatVersion || get16(bytes, offKdf) != kdfPbkdf2Sha512)
        return makeError(Unsupported, QStringLiteral("the file was encrypted by a newer version of the program."));
    EncryptionHeader header;
    header.cipherCode = get16(bytes, offCipher);
    header.iterations = get32(bytes, offIterations);
    header.salt = bytes.mid(offSalt, saltSize);
    header.keyCheck = bytes.mid(offCheck, checkSize);
    if (!isKnownCipher(header.cipherCode) || get32(bytes, offPageSize) != quint32(encryptedPageSize) ||
        get16(bytes, offReserve) != reservedBytes || header.iterations == 0 || header.iterations > maxIterations)
        return damaged();
    return header;
}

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
    header.cipherCode = cipherCode;
    header.iterations = newFileIterations.load();
    header.salt.resize(saltSize);
    CryptoPP::AutoSeededRandomPool random;
    random.GenerateBlock(reinterpret_cast<unsigned char*>(header.salt.data()), saltSize);
    Derived derived = derive(header, enginePassword);
    header.keyCheck = derived.keyCheck;
    keys = std::move(derived.keys);
    return header;
}

std::optional<KeyMaterial> unlock(const EncryptionHeader& header, const QString& enginePassword) {
    if (enginePassword.isEmpty())
        return std::nullopt;
    Derived derived = derive(header, enginePassword);
    if (derived.keyCheck.size() != header.keyCheck.size() ||
        !CryptoPP::VerifyBufsEqual(bytesOf(derived.keyCheck), bytesOf(header.keyCheck), checkSize))
        return std::nullopt;
    return std::move(derived.keys);
}

quint32 defaultIterations() {
    return newFileIterations.load();
}

void setIterationsForTests(quint32 iterations) {
    newFileIterations.store(iterations);
}

}  // namespace kv::crypto
