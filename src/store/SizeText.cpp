#include "store/SizeText.h"

namespace kv {

QString SizeText(qint64 bytes)
{
    if (bytes < 1000)
        return QString::number(bytes) + QStringLiteral(" Bytes");
    static const char* const units[] = {" KB", " MB", " GB"};
    double value = double(bytes) / 1024.0;
    int unit = 0;
    while (value >= 1000.0 && unit < 2) {
        value /= 1024.0;
        ++unit;
    }
    // QString::number always writes a point, whatever the locale.
    return QString::number(value, 'f', 2) + QLatin1String(units[unit]);
}

}  // namespace kv
