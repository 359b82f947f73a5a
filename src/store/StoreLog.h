#pragma once
// The store's logging category, "kelvora.store": failures that the store cannot hand back as a
// value (a rollback that fails while an earlier error is already on its way up) are recorded
// here with their context as warnings, on by default; QT_LOGGING_RULES can silence them. Every
// error the engine reports, and every failed open, is recorded too, with the file and SQLite's
// code, as info messages: off by default (kvrtool's one line on stderr stays one line), on with
// QT_LOGGING_RULES="kelvora.store.info=true".

#include <QLoggingCategory>

namespace kv {
Q_DECLARE_LOGGING_CATEGORY(storeLog)
}
