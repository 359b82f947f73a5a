#include "store/PageCipher.h"

#include <crypto++/aes.h>
#include <crypto++/blowfish.h>
#include <crypto++/des.h>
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

constexpr int ivSlot = 16;  // ciphers with 8-byte blocks use the first half
constexpr int tagSize = 32;
static_assert(ivSlot + tagSize == reservedBytes);

struct CipherSpec {
    int code;
    std::size_t keyLength;
};
// Codes as stored in the file: 0 AES-128, 1 AES-256, 2 DES, 3 Triple DES, 4 Blowfish,
// 5 Twofish-128, 6 Twofish-256, 7 Square.
constexpr CipherSpec specs[] = {{0, 16}, {1, 32}, {2, 8}, {3, 24}, {4, 32}, {5, 16}, {6, 32}, {7, 16}};

struct Modes {
    std::unique_ptr<CryptoPP::CipherModeBase> encryption;
    std::unique_ptr<CryptoPP::CipherModeBase> decryption;
    unsigned blockSize = 0;
};

template <class Cipher>
Modes makeModes(const SecretBytes& key) {
    Modes modes;
    auto encryption = std::make_unique<typename CryptoPP::CBC_Mode<Cipher>::Encryption>();
    auto decryption = std::make_unique<typename CryptoPP::CBC_Mode<Cipher>::Decryption>();
    const unsigned char zeroIv[ivSlot] = {};
    encryption->SetKeyWithIV(key.data(), key.size(), zeroIv, Cipher::BLOCKSIZE);
    decryption->SetKeyWithIV(key.data(), key.size(), zeroIv, Cipher::BLOCKSIZE);
    modes.encryption = std::move(encryption);
    modes.decryption = std::move(decryption);
    modes.blockSize = Cipher::BLOCKSIZE;
    return modes;
}

Modes modesFor(int code, const SecretBytes& key) {
    switch (code) {
        case 0:
        case 1:
            return makeModes<CryptoPP::AES>(key);
        case 2:
            return makeModes<CryptoPP::DES>(key);
        case 3:
            return makeModes<CryptoPP::DES_EDE3>(key);
        case 4:
            return makeModes<CryptoPP::Blowfish>(key);
        case 5:
        case 6:
            return makeModes<CryptoPP::Twofish>(key);
        default:
            return makeModes<CryptoPP::Square>(key);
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
    return 32;
}

struct PageCipher::Impl {
    Modes modes;
    CryptoPP::HMAC<CryptoPP::SHA256> mac;
    CryptoPP::AutoSeededRandomPool random;

    void tag(const unsigned char* ivAndCipher, int bodySize, quint64 binding, unsigned char* out) {
        unsigned char bindingBytes[8];
        for (int i = 0; i < 8; ++i)
            bindingBytes[i] = (unsigned char)((binding >> (8 * i)) & 0xff);
        mac.Update(bindingBytes, sizeof bindingBytes);
        mac.Update(ivAndCipher + bodySize, ivSlot);  // the IV
        mac.Update(ivAndCipher, std::size_t(bodySize));
        mac.Final(out);
    }
};

PageCipher::PageCipher(const KeyMaterial& keys) : d(std::make_unique<Impl>()) {
    d->modes = modesFor(keys.cipherCode, keys.encryptionKey);
    d->mac.SetKey(keys.macKey.data(), keys.macKey.size());
}

PageCipher::~PageCipher() = default;

void PageCipher::encrypt(const unsigned char* plain, unsigned char* stored, int pageSize, quint64 binding) {
    const int body = pageSize - reservedBytes;
    unsigned char* iv = stored + body;
    std::memset(iv, 0, ivSlot);
    d->random.GenerateBlock(iv, d->modes.blockSize);
    d->modes.encryption->Resynchronize(iv, int(d->modes.blockSize));
    d->modes.encryption->ProcessData(stored, plain, std::size_t(body));
    d->tag(stored, body, binding, stored + body + ivSlot);
}

bool PageCipher::decrypt(const unsigned char* stored, unsigned char* plain, int pageSize, quint64 binding) {
    const int body = pageSize - reservedBytes;
    unsigned char expected[tagSize];
    d->tag(stored, body, binding, expected);
    if (!CryptoPP::VerifyBufsEqual(expected, stored + body + ivSlot, tagSize)) {
        std::memset(plain, 0, std::size_t(pageSize));
        return false;
    }
    d->modes.decryption->Resynchronize(stored + body, int(d->modes.blockSize));
    d->modes.decryption->ProcessData(plain, stored, std::size_t(body));
    std::memset(plain + body, 0, reservedBytes);
    return true;
}

}  // namespace kv::crypto
