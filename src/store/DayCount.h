#pragma once
// Times in the knowledge base are day counts with a fraction since 1899-12-30, local time.

#include <QDateTime>

namespace kv {

double toDayCount(const QDateTime& time);
QDateTime fromDayCount(double days);
double nowDayCount();

}  // namespace kv
