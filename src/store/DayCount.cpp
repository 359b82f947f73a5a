#include "store/DayCount.h"

#include <cmath>

namespace kv {
namespace {
const QDate epoch(1899, 12, 30);
constexpr double msPerDay = 86400000.0;
}  // namespace

double toDayCount(const QDateTime& time)
{
    const QDateTime local = time.toLocalTime();
    const qint64 days = epoch.daysTo(local.date());
    const double fraction = local.time().msecsSinceStartOfDay() / msPerDay;
    // Before the epoch the fraction counts away from zero, as the format has always done.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime fromDayCount(double value)
{
    const double whole = std::trunc(value);
    const double fraction = std::fabs(value - whole);
    const QDate date = epoch.addDays(qint64(whole));
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(std::llround(fraction * msPerDay)) % 86400000);
    return QDateTime(date, time, Qt::LocalTime);
}

double nowDayCount() { return toDayCount(QDateTime::currentDateTime()); }

}  // namespace kv
