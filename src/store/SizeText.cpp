/*
 * Formats a byte count as bytes, or as KB, MB or GB with two decimals in steps of 1024.
 */
#include "store/SizeText.h"

namespace kv {

QString SizeText(qint64 bytes) {
    return SizeText(bytes, QLocale::c());
}

QString SizeText(qint64 bytes, const QLocale& locale) {
    if (bytes < 1000)
        return QString::number(bytes) + QStringLiteral(" Bytes");
    static const char* const units[] = {" KB", " MB", " GB"};
    double value = double(bytes) / 1024.0;
    int unit = 0;
    // Example: 1,500,000 bytes is 1464.84 KB, at least 1000, so it becomes 1.43 MB; GB is the
    // largest unit.
    while (value >= 1000.0 && unit < 2) {
        value /= 1024.0;
        ++unit;
    }
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(value, 'f', 2) + QLatin1String(units[unit]);
}

}  // namespace kv
