#pragma once
// An error carried as a value from where it happens up to the one place that shows it.

#include <QString>

namespace kv {

// Codes callers act on. The two engine codes keep their historic numbers because the
// open routine and the hand-over between instances are defined in their terms.
enum ErrorCode : int {
    NoError = 0,
    Failed = 1,                 // any failure without a more specific code
    NotFound = 2,               // the thing asked for does not exist (not a failure of the store)
    InvalidArgument = 3,        // the caller asked for something that cannot be done
    ReadOnlyFile = 4,           // a change was asked of a read-only knowledge base
    NotAKnowledgeBase = 5,      // the file is some other kind of file
    Damaged = 6,                // the file is a knowledge base but cannot be read as one
    Cancelled = 7,              // the user cancelled; nothing to show
    Unsupported = 8,            // a feature this build cannot provide
    DiskFull = 9,               // a write found no room on the disk; nothing was half written
    CannotOpen = 30364,         // the file is held by another process or cannot be opened
    PasswordCancelled = 30445,  // wrong password and the prompt was cancelled
};

struct Error {
    int code = Failed;
    QString message;

    // Cancellations are expected refusals: the caller shows nothing for them.
    bool isSilent() const { return code == Cancelled || code == PasswordCancelled; }
};

}  // namespace kv
