#include "store/DayCount.h"

#include <cmath>

namespace kv {
namespace {
const QDate epoch(1899, 12, 30);
constexpr double msPerDay = 86400000.0;
}  // namespace

double toDayCount(const QDateTime& time) {
    const QDateTime local = time.toLocalTime();
    const qint64 days = epoch.daysTo(local.date());
    const double fraction = local.time().msecsSinceStartOfDay() / msPerDay;
    // Before the epoch the fraction counts away from zero, as the format has always done.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime fromDayCount(double value) {
    // The whole value is rounded to milliseconds before it is split into day and time, so that
    // a value a hair below midnight is the next day's 00:00, not this day's. Before the epoch
    // the fraction counts away from zero (-1.25 is the day before the epoch, 06:00).
    const double magnitude = std::fabs(value);
    if (!std::isfinite(value) || magnitude > 3e6)  // beyond any date a file holds
        return QDateTime();
    const qint64 totalMs = std::llround(magnitude * msPerDay);
    const qint64 days = totalMs / qint64(msPerDay);
    const int msOfDay = int(totalMs % qint64(msPerDay));
    const QDate date = epoch.addDays(value < 0 ? -days : days);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(msOfDay), Qt::LocalTime);
}

double nowDayCount() {
    return toDayCount(QDateTime::currentDateTime());
}

}  // namespace kv
