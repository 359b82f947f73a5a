#pragma once
// A byte count as users read it: "999 Bytes", "1.00 KB", "2.50 MB", "1.20 GB".

#include <QString>

namespace kv {

QString SizeText(qint64 bytes);

}  // namespace kv
