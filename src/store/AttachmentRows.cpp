/*
 * Holds the single process-wide AttachmentRows object in an atomic pointer, set and read without a
 * lock; reading it with none set gives an Unsupported error.
 */
#include "store/AttachmentRows.h"

#include <atomic>

namespace kv {
namespace {
std::atomic<const AttachmentRows*> registered{nullptr};
}

void setAttachmentRows(const AttachmentRows* rows) {
    registered.store(rows);
}

Result<const AttachmentRows*> attachmentRows() {
    if (const AttachmentRows* rows = registered.load())
        return rows;
    return makeError(Unsupported, QStringLiteral("no attachment store is registered"));
}

}  // namespace kv
