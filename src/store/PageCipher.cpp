/*
 * Encrypts and authenticates single pages. modeFor picks, once per PageCipher, either an AES-GCM
 * mode or a CBC mode with an HMAC-SHA256 tag templated over the block cipher; PageCipher hands it
 * each page's body, the page size minus the reserved tail. Each mode writes its nonce or IV and
 * its tag into that tail and feeds the 8-byte little-endian binding into the tag, so a page
 * verifies only under the binding it was written with. Each mode object owns one NonceSource,
 * seeded from the system when the mode is made.
 */
#include "store/PageCipher.h"

#include <crypto++/aes.h>
#include <crypto++/blowfish.h>
#include <crypto++/des.h>
#include <crypto++/gcm.h>
#include <crypto++/hmac.h>
#include <crypto++/misc.h>
#include <crypto++/modes.h>
#include <crypto++/osrng.h>
#include <crypto++/sha.h>
#include <crypto++/square.h>
#include <crypto++/twofish.h>

#include <cstring>

namespace kv::crypto {
namespace {

// The slot is 16 bytes for every cipher; DES, Triple DES and Blowfish have 8-byte blocks, fill its
// first half, and the zeroed rest still goes into the HMAC.
constexpr int ivSlot = 16;  // CBC: ciphers with 8-byte blocks use the first half
constexpr int macSize = 32;
// 48 reserved bytes per CBC page against 28 for GCM: a 4096-byte page has a body of 4048 or 4068
// bytes.
constexpr int cbcReserve = ivSlot + macSize;
constexpr int gcmNonceSize = 12;
constexpr int gcmTagSize = 16;
constexpr int gcmReserve = gcmNonceSize + gcmTagSize;

struct CipherSpec {
    int code;
    std::size_t keyLength;
};
// Codes as stored in the file: 0 AES-128, 1 AES-256, 2 DES, 3 Triple DES, 4 Blowfish,
// 5 Twofish-128, 6 Twofish-256, 7 Square.
constexpr CipherSpec specs[] = {{0, 16}, {1, 32}, {2, 8}, {3, 24}, {4, 32}, {5, 16}, {6, 32}, {7, 16}};

bool isAes(int code) {
    return code == 0 || code == 1;
}
// Version 1 files keep CBC with HMAC even for AES; for example version 1 with code 1 gives false.
bool usesGcm(int version, int code) {
    return version >= 2 && isAes(code);
}

// Little-endian: binding 0x0102 becomes 02 01 00 00 00 00 00 00.
void bindingBytes(quint64 binding, unsigned char out[8]) {
    for (int i = 0; i < 8; ++i)
        out[i] = (unsigned char)((binding >> (8 * i)) & 0xff);
}

// Unpredictable nonces without a system call per page: AES-256 in counter mode under a key and
// start drawn from the system once.
class NonceSource {
public:
    // 48 random bytes: the first 32 are the AES-256 key, the last 16 the starting counter.
    NonceSource() {
        CryptoPP::SecByteBlock seed(32 + 16);
        CryptoPP::OS_GenerateRandomBlock(false, seed.data(), seed.size());
        m_stream.SetKeyWithIV(seed.data(), 32, seed.data() + 32, 16);
    }
    // Each call continues the same keystream, so successive nonces are different slices of it.
    void next(unsigned char* out, std::size_t size) { m_stream.GenerateBlock(out, size); }

private:
    CryptoPP::CTR_Mode<CryptoPP::AES>::Encryption m_stream;
};

}  // namespace

struct PageCipher::Mode {
    virtual ~Mode() = default;
    virtual void encrypt(const unsigned char* plain, unsigned char* stored, int body, quint64 binding) = 0;
    virtual bool decrypt(const unsigned char* stored, unsigned char* plain, int body, quint64 binding) = 0;
    NonceSource nonces;
};

namespace {

template <class Cipher>
class CbcHmacMode final : public PageCipher::Mode {
public:
    // The key is set once with a zero IV; every page then resynchronizes with its own IV. The key
    // length comes from the material, which is how codes 5 and 6 share one Twofish class.
    CbcHmacMode(const KeyMaterial& keys) {
        const unsigned char zeroIv[ivSlot] = {};
        m_encryption.SetKeyWithIV(keys.encryptionKey.data(), keys.encryptionKey.size(), zeroIv, Cipher::BLOCKSIZE);
        m_decryption.SetKeyWithIV(keys.encryptionKey.data(), keys.encryptionKey.size(), zeroIv, Cipher::BLOCKSIZE);
        m_mac.SetKey(keys.macKey.data(), keys.macKey.size());
    }

    void encrypt(const unsigned char* plain, unsigned char* stored, int body, quint64 binding) override {
        unsigned char* iv = stored + body;
        std::memset(iv, 0, ivSlot);
        nonces.next(iv, Cipher::BLOCKSIZE);
        // Restarts the chain at this page's IV, so each page decrypts independently of the others.
        m_encryption.Resynchronize(iv, int(Cipher::BLOCKSIZE));
        m_encryption.ProcessData(stored, plain, std::size_t(body));
        // The tag is taken over the ciphertext after encryption, and decrypt checks it before
        // decrypting.
        tag(stored, body, binding, stored + body + ivSlot);
    }

    bool decrypt(const unsigned char* stored, unsigned char* plain, int body, quint64 binding) override {
        unsigned char expected[macSize];
        // VerifyBufsEqual compares all bytes in time independent of where they differ; a mismatch
        // returns before anything is decrypted.
        tag(stored, body, binding, expected);
        if (!CryptoPP::VerifyBufsEqual(expected, stored + body + ivSlot, macSize))
            return false;
        m_decryption.Resynchronize(stored + body, int(Cipher::BLOCKSIZE));
        m_decryption.ProcessData(plain, stored, std::size_t(body));
        return true;
    }

private:
    // Order: binding, the whole 16-byte IV slot, then the ciphertext. Final also restarts the
    // HMAC, ready for the next page.
    void tag(const unsigned char* ivAndCipher, int body, quint64 binding, unsigned char* out) {
        unsigned char bound[8];
        bindingBytes(binding, bound);
        m_mac.Update(bound, sizeof bound);
        m_mac.Update(ivAndCipher + body, ivSlot);  // the IV
        m_mac.Update(ivAndCipher, std::size_t(body));
        m_mac.Final(out);
    }

    typename CryptoPP::CBC_Mode<Cipher>::Encryption m_encryption;
    typename CryptoPP::CBC_Mode<Cipher>::Decryption m_decryption;
    CryptoPP::HMAC<CryptoPP::SHA256> m_mac;
};

class GcmMode final : public PageCipher::Mode {
public:
    explicit GcmMode(const KeyMaterial& keys) {
        // Every page sets its own nonce; this one is never used.
        const unsigned char unused[gcmNonceSize] = {};
        m_encryption.SetKeyWithIV(keys.encryptionKey.data(), keys.encryptionKey.size(), unused, gcmNonceSize);
        m_decryption.SetKeyWithIV(keys.encryptionKey.data(), keys.encryptionKey.size(), unused, gcmNonceSize);
    }

    void encrypt(const unsigned char* plain, unsigned char* stored, int body, quint64 binding) override {
        unsigned char* nonce = stored + body;
        // The 16-byte tag goes right after the 12-byte nonce; the binding is authenticated as
        // associated data but not encrypted.
        nonces.next(nonce, gcmNonceSize);
        unsigned char bound[8];
        bindingBytes(binding, bound);
        m_encryption.EncryptAndAuthenticate(stored, nonce + gcmNonceSize, gcmTagSize, nonce, gcmNonceSize, bound,
                                            sizeof bound, plain, std::size_t(body));
    }

    bool decrypt(const unsigned char* stored, unsigned char* plain, int body, quint64 binding) override {
        const unsigned char* nonce = stored + body;
        unsigned char bound[8];
        bindingBytes(binding, bound);
        // False when the tag does not match; PageCipher::decrypt then zeroes the whole output
        // page.
        return m_decryption.DecryptAndVerify(plain, nonce + gcmNonceSize, gcmTagSize, nonce, gcmNonceSize, bound,
                                             sizeof bound, stored, std::size_t(body));
    }

private:
    CryptoPP::GCM<CryptoPP::AES>::Encryption m_encryption;
    CryptoPP::GCM<CryptoPP::AES>::Decryption m_decryption;
};

// Codes 0 and 1 reach the switch only in version 1 files. The default branch serves code 7 and
// every other code not listed.
std::unique_ptr<PageCipher::Mode> modeFor(const KeyMaterial& keys) {
    if (usesGcm(keys.version, keys.cipherCode))
        return std::make_unique<GcmMode>(keys);
    switch (keys.cipherCode) {
        case 0:
        case 1:
            return std::make_unique<CbcHmacMode<CryptoPP::AES>>(keys);
        case 2:
            return std::make_unique<CbcHmacMode<CryptoPP::DES>>(keys);
        case 3:
            return std::make_unique<CbcHmacMode<CryptoPP::DES_EDE3>>(keys);
        case 4:
            return std::make_unique<CbcHmacMode<CryptoPP::Blowfish>>(keys);
        case 5:
        case 6:
            return std::make_unique<CbcHmacMode<CryptoPP::Twofish>>(keys);
        default:
            return std::make_unique<CbcHmacMode<CryptoPP::Square>>(keys);
    }
}

}  // namespace

bool isKnownCipher(int code) {
    for (const CipherSpec& spec : specs)
        if (spec.code == code)
            return true;
    return false;
}

std::size_t cipherKeyLength(int code) {
    for (const CipherSpec& spec : specs)
        if (spec.code == code)
            return spec.keyLength;
    // Unknown codes get 32 bytes.
    return 32;
}

int pageReservedBytes(int version, int cipherCode) {
    return usesGcm(version, cipherCode) ? gcmReserve : cbcReserve;
}

PageCipher::PageCipher(const KeyMaterial& keys)
    : d(modeFor(keys)), m_reserved(pageReservedBytes(keys.version, keys.cipherCode)) {}

PageCipher::~PageCipher() = default;

void PageCipher::encrypt(const unsigned char* plain, unsigned char* stored, int pageSize, quint64 binding) {
    // Only the body is read, which is why the last reserved bytes of `plain` are ignored.
    d->encrypt(plain, stored, pageSize - m_reserved, binding);
}

bool PageCipher::decrypt(const unsigned char* stored, unsigned char* plain, int pageSize, quint64 binding) {
    const int body = pageSize - m_reserved;
    if (!d->decrypt(stored, plain, body, binding)) {
        // The whole page, tail included, is zeroed so no partial plaintext is left behind.
        std::memset(plain, 0, std::size_t(pageSize));
        return false;
    }
    // After success the tail holds nonce and tag bytes that do not belong to the plaintext, so it
    // is zeroed.
    std::memset(plain + body, 0, std::size_t(m_reserved));
    return true;
}

}  // namespace kv::crypto
