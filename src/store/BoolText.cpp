/*
 * Writes booleans as "-1" and "0" and parses leniently. "true" and "false" in any case come first,
 * then any integer, where nonzero is true. "2" is true and "yes" gives the fallback.
 */
#include "store/BoolText.h"

namespace kv {

QString boolText(bool value) {
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

bool parseBoolText(const QString& text, bool fallback) {
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool isNumber = false;
    const qint64 number = text.toLongLong(&isNumber);
    return isNumber ? number != 0 : fallback;
}

qint64 parseIntText(const QString& text, qint64 fallback) {
    bool isNumber = false;
    const qint64 number = text.toLongLong(&isNumber);
    return isNumber ? number : fallback;
}

}  // namespace kv
