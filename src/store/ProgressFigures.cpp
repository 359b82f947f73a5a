/*
 * Arithmetic and formatting for the progress window. Each function works from its arguments alone,
 * except localeTimeSeparator, which reads the current default locale.
 */
#include "store/ProgressFigures.h"

#include <QLocale>

#include <cmath>

namespace kv::progress {

int percent(qint64 position, qint64 maximum) {
    if (position == 0 || maximum == 0)
        return 0;
    return static_cast<int>(std::lround(static_cast<double>(position) / static_cast<double>(maximum) * 100.0));
}

qint64 remainingMs(qint64 elapsedMs, qint64 position, qint64 maximum) {
    if (position == 0 || position == maximum || maximum == 0)
        return 0;
    const double ratio = static_cast<double>(maximum) / static_cast<double>(position);
    // Elapsed 10000 ms at position 25 of 100 gives a ratio of 4, so 40000 - 10000 + 1000 = 31000
    // ms remain.
    const double remaining = static_cast<double>(elapsedMs) * ratio - static_cast<double>(elapsedMs) + 1000.0;
    return remaining < 0 ? 0 : static_cast<qint64>(remaining);
}

int overallValue(int step, int itemPercent) {
    return (step - 1) * 100 + itemPercent;
}

int overallPercent(int steps, int step, int itemPercent) {
    if (steps < 1)
        return itemPercent;
    // With 3 steps, at step 2 with the item at 50%: 33.33 + 16.67 rounds to 50.
    const double value = (step - 1) / static_cast<double>(steps) * 100.0 + (100.0 / steps) * itemPercent / 100.0;
    return static_cast<int>(std::lround(value));
}

QString durationText(qint64 ms, QChar separator) {
    // A negative time is shown as all zeros rather than with minus signs.
    const qint64 totalSeconds = ms < 0 ? 0 : ms / 1000;
    const qint64 hours = totalSeconds / 3600;
    const qint64 minutes = totalSeconds / 60 % 60;
    const qint64 seconds = totalSeconds % 60;
    auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0')); };
    const QString hourText = hours >= 100 ? QString::number(hours) : two(hours);
    return hourText + separator + two(minutes) + separator + two(seconds);
}

QChar localeTimeSeparator() {
    // The first character of the short time format that is not a field letter or a blank.
    const QString format = QLocale().timeFormat(QLocale::ShortFormat);
    // In a format such as "h:mm AP", the first character that qualifies is ':'; a format made only
    // of letters and blanks falls back to ':'.
    for (const QChar c : format)
        if (!c.isLetter() && !c.isSpace())
            return c;
    return QChar(u':');
}

}  // namespace kv::progress
