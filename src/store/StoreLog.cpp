/*
 * Defines the store's logging category, with warnings and above enabled by default.
 */
#include "store/StoreLog.h"

namespace kv {
Q_LOGGING_CATEGORY(storeLog, "kelvora.store", QtWarningMsg)
}
