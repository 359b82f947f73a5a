#pragma once
// The maintenance commands on an open knowledge base: change of password and cipher, compact,
// repair. Each makes the file writable, builds a new file beside it (<file>.tmp) through the open
// connection, which keeps the file locked against every other writer, puts the new file in the
// old one's place only when it is complete and verified, then closes and reopens the file with
// the password kept on the KnowledgeBase (no prompt). A failure, a cancel, a
// crash or a full disk leaves the old file as it was; the file is reopened in every case, and
// the error is returned afterwards for the caller to show.

#include "common/Result.h"
#include "store/KnowledgeBase.h"

#include <functional>

namespace kv {

class Progress;

// Re-encrypts with `choice` (an empty password decrypts). Does nothing when neither the
// password nor, for an encrypted result, the cipher changes, or when both passwords are empty.
Status ChangePassword(KnowledgeBase& kb, const NewPassword& choice, Progress& progress);

// Rebuilds the file without free space; same password and cipher.
Status CompactKnowledgeBase(KnowledgeBase& kb, Progress& progress);

struct RepairResult {
    QString log;             // the repair report (CR LF lines); see WriteRepairLog
    int recoveredNodes = 0;  // notes moved into "Lost+Found"
    int recoveredAttachments = 0;
    bool cancelled = false;  // the remaining steps were skipped
};

// Three steps: salvage into a new file, then the orphan-node pass, then the orphan-attachment
// pass. A cancel during a step skips the steps after it. `logReady` gets the salvage report as
// soon as it exists, before the orphan passes (the program writes and shows it then).
Result<RepairResult> RepairKnowledgeBase(KnowledgeBase& kb, Progress& progress,
                                         const std::function<void(const QString& log)>& logReady = {});

}  // namespace kv
