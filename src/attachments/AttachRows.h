#pragma once
// The attachment store's answers to the store's repair and row counting (store/AttachmentRows.h).

namespace kv {

// Registers them; the program, kvrtool and the test mains call it once at start-up.
void registerAttachmentRows();

}  // namespace kv
