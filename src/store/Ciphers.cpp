/*
 * Keeps the eight ciphers in the order the dialog offers them, not in code order, and finds a
 * cipher by code, shown name or short name with a linear scan of that table.
 */
#include "store/Ciphers.h"

namespace kv {
namespace {
// The first entry, code 1, is the default; cipherCodeFromShownName falls back to the same code.
constexpr CipherInfo ciphers[] = {
    {1, "Rijndael 256", "aes256"},    {0, "Rijndael 128", "aes128"}, {3, "DES Triple", "3des"},
    {2, "DES Single", "des"},         {4, "Blowfish", "blowfish"},   {6, "Twofish 256", "twofish256"},
    {5, "Twofish 128", "twofish128"}, {7, "Square", "square"},
};
}  // namespace

std::span<const CipherInfo> cipherList() {
    return ciphers;
}

const CipherInfo* findCipher(int code) {
    for (const CipherInfo& cipher : ciphers)
        if (cipher.code == code)
            return &cipher;
    return nullptr;
}

bool isLegacyCipher(int code) {
    // Codes 2, 3 and 4 are the table's DES Single, DES Triple and Blowfish.
    return code == 2 || code == 3 || code == 4;
}

int cipherCodeFromShownName(const QString& shownName) {
    for (const CipherInfo& cipher : ciphers)
        if (shownName == QLatin1String(cipher.shownName))
            return cipher.code;
    return 1;
}

// Short names are matched first, in any case. A decimal code is accepted only if it is in the
// table, so "9" gives nullopt.
std::optional<int> parseCipher(const QString& text) {
    for (const CipherInfo& cipher : ciphers)
        if (text.compare(QLatin1String(cipher.shortName), Qt::CaseInsensitive) == 0)
            return cipher.code;
    bool isNumber = false;
    const int code = text.toInt(&isNumber);
    if (isNumber && findCipher(code))
        return code;
    return std::nullopt;
}

}  // namespace kv
