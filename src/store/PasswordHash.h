#pragma once
// The engine password of an encrypted knowledge base: the SHA-512 digest of the UTF-16LE bytes
// of the typed password, as 128 upper-case hexadecimal digits. Empty in, empty out.

#include <QString>

namespace kv {

QString HashPassword(const QString& password);

}  // namespace kv
