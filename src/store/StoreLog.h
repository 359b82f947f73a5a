#pragma once
// The store's logging category, "kelvora.store": failures that the store cannot hand back as a
// value (a rollback that fails while an earlier error is already on its way up) are recorded
// here with their context. Warnings are on by default; QT_LOGGING_RULES can silence them.

#include <QLoggingCategory>

namespace kv {
Q_DECLARE_LOGGING_CATEGORY(storeLog)
}
