#pragma once
// The path hash that names the hand-over channel of the instance that has a knowledge base open:
// CRC-32 table of the reflected polynomial 0xEDB88320 over the UTF-8 bytes of the path, but with
// the register starting at 0 and no final inversion, written as 16 upper-case hexadecimal digits
// (so the first eight are always "0"). The path is hashed exactly as given: two spellings of one
// file give two hashes, which is why callers always pass the same (absolute) form.

#include <QString>

namespace kv {

quint32 PathHashValue(const QString& path);
QString PathHash(const QString& path);

}  // namespace kv
