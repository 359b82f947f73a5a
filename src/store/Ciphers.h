#pragma once
// The eight ciphers a knowledge base can be encrypted with: their codes as stored in the file,
// the names shown in the password dialog (in that order), and the short names of kvrtool.

#include <QString>

#include <optional>
#include <span>

namespace kv {

struct CipherInfo {
    int code;
    const char* shownName;  // as offered in the new-password dialog
    const char* shortName;  // as written on the command line
};

// In the order the dialog offers them; the first is the default.
std::span<const CipherInfo> cipherList();
const CipherInfo* findCipher(int code);
// DES, Triple DES and Blowfish: kept to open old files; weak (64-bit blocks, short keys) or slow.
bool isLegacyCipher(int code);
// A code from its shown name; a name that matches none gives the default cipher (code 1).
int cipherCodeFromShownName(const QString& shownName);
// A code from a short name ("aes256", ...) or a decimal code.
std::optional<int> parseCipher(const QString& text);

}  // namespace kv
