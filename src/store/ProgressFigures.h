#pragma once
// The arithmetic of the progress window: percentages, the overall bar of several steps, elapsed
// and remaining times and how they are written. Kept apart from the window so it can be tested.

#include <QChar>
#include <QString>

namespace kv::progress {

// round(position / maximum * 100); 0 while either is 0.
int percent(qint64 position, qint64 maximum);

// Remaining milliseconds: 0 while position is 0 and once it reaches the maximum; otherwise
// elapsed * maximum / position - elapsed plus one second, from the unrounded ratio.
qint64 remainingMs(qint64 elapsedMs, qint64 position, qint64 maximum);

// The overall bar of an operation of `steps` steps at step `step` (from 1) whose current item
// is at `itemPercent`: its value on a scale of steps * 100 and its rounded percentage.
int overallValue(int step, int itemPercent);
int overallPercent(int steps, int step, int itemPercent);

// Hours, minutes and seconds of two digits each joined by `separator`; the hours count whole
// days too and are not padded from 100 on (101:05:09).
QString durationText(qint64 ms, QChar separator);
// The time separator of the current locale (":" when it has none of its own).
QChar localeTimeSeparator();

}  // namespace kv::progress
