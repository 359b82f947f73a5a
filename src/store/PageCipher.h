#pragma once
// Encryption and authentication of one page. The page's last reservedBytes hold its nonce and tag:
// - AES in files of version 2: AES-GCM under a random 96-bit nonce, the binding as associated
//   data ([body][nonce 12][tag 16]);
// - the other ciphers, and every cipher in files of version 1: CBC under a random IV, and an
//   HMAC-SHA256 tag over (binding, IV, ciphertext) ([body][IV 16][tag 32]).
// The binding (the page number, or the offset in a journal) keeps a page from being moved to
// another place unnoticed.
//
// Nonces come from an AES-CTR generator seeded from the system once per PageCipher (one per open
// file). With random 96-bit nonces the chance that two of q page writes under one key share a
// nonce is below q^2 / 2^97: under 2^-33 for 2^32 page writes (16 TB written at 4 KB pages), far
// beyond the writes of any file's life under one password.

#include "store/EncryptionHeader.h"

#include <memory>

namespace kv::crypto {

bool isKnownCipher(int code);
// Key length in bytes of the cipher with that code.
std::size_t cipherKeyLength(int code);
// Bytes each page reserves for nonce and tag in a file of that version and cipher.
int pageReservedBytes(int version, int cipherCode);

class PageCipher {
public:
    explicit PageCipher(const KeyMaterial& keys);
    ~PageCipher();
    PageCipher(const PageCipher&) = delete;
    PageCipher& operator=(const PageCipher&) = delete;

    // `plain` and `stored` are `pageSize` bytes; the last reserved bytes of `plain` are ignored.
    void encrypt(const unsigned char* plain, unsigned char* stored, int pageSize, quint64 binding);
    // false when the tag does not match: the page was altered or damaged; `plain` is then zeroed.
    bool decrypt(const unsigned char* stored, unsigned char* plain, int pageSize, quint64 binding);

    struct Mode;

private:
    std::unique_ptr<Mode> d;
    int m_reserved;
};

}  // namespace kv::crypto
