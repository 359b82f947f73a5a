#pragma once
// A byte count as users read it: "999 Bytes", "1.00 KB", "2.50 MB", "1.20 GB".

#include <QLocale>
#include <QString>

namespace kv {

// With a point, as files and other programs read it.
QString SizeText(qint64 bytes);
// With the decimal separator of `locale` (the user's language on screen).
QString SizeText(qint64 bytes, const QLocale& locale);

}  // namespace kv
