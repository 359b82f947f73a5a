/*
 * Turns a typed password into the engine password: each UTF-16 code unit is appended low byte
 * first, then SHA-512 is taken and shown as upper-case hex.
 */
#include "store/PasswordHash.h"

#include <QCryptographicHash>

namespace kv {

QString HashPassword(const QString& password) {
    if (password.isEmpty())
        return {};
    QByteArray utf16le;
    utf16le.reserve(password.size() * 2);
    for (QChar ch : password) {
        const char16_t unit = ch.unicode();
        utf16le.append(char(unit & 0xff));
        utf16le.append(char(unit >> 8));
    }
    const QByteArray digest = QCryptographicHash::hash(utf16le, QCryptographicHash::Sha512);
    utf16le.fill('\0');
    return QString::fromLatin1(digest.toHex().toUpper());
}

}  // namespace kv
