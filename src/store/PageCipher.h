#pragma once
// Encryption and authentication of one page: the page body is encrypted in CBC mode under a
// fresh random IV, and an HMAC-SHA256 tag over (binding, IV, ciphertext) follows the IV in the
// page's last reservedBytes. The binding (the page number, or the offset in a journal) keeps a
// page from being moved to another place unnoticed.

#include "store/EncryptionHeader.h"

#include <memory>

namespace kv::crypto {

bool isKnownCipher(int code);
// Key length in bytes of the cipher with that code.
std::size_t cipherKeyLength(int code);

class PageCipher {
public:
    explicit PageCipher(const KeyMaterial& keys);
    ~PageCipher();
    PageCipher(const PageCipher&) = delete;
    PageCipher& operator=(const PageCipher&) = delete;

    // `plain` and `stored` are `pageSize` bytes; the last reservedBytes of `plain` are ignored.
    void encrypt(const unsigned char* plain, unsigned char* stored, int pageSize, quint64 binding);
    // false when the tag does not match: the page was altered or damaged; `plain` is then zeroed.
    bool decrypt(const unsigned char* stored, unsigned char* plain, int pageSize, quint64 binding);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace kv::crypto
