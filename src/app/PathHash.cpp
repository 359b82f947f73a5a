/*
 * Computes the path hash with a CRC table built at compile time from the constant polynomial;
 * PathHash only formats the 32-bit result of PathHashValue as text.
 */
#include "app/PathHash.h"

#include <array>

namespace kv {
namespace {

constexpr std::array<quint32, 256> makeTable() {
    std::array<quint32, 256> table{};
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<quint32, 256> crcTable = makeTable();

}  // namespace

quint32 PathHashValue(const QString& path) {
    quint32 value = 0;
    const QByteArray bytes = path.toUtf8();
    for (const char ch : bytes)
        value = crcTable[(value ^ static_cast<quint8>(ch)) & 0xFF] ^ (value >> 8);
    return value;
}

QString PathHash(const QString& path) {
    // The 32-bit value is padded to 16 digits, so 0x1A2B becomes "0000000000001A2B".
    return QStringLiteral("%1").arg(static_cast<qulonglong>(PathHashValue(path)), 16, 16, QChar(u'0')).toUpper();
}

}  // namespace kv
