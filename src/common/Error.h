#pragma once
// An error carried as a value from where it happens up to the one place that shows it.

#include <QString>

#include <utility>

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
    Busy = 10,                  // another connection holds the file (SQLITE_BUSY, SQLITE_LOCKED)
    TooLarge = 11,              // a file beyond what an attachment can hold
    FolderExists = 12,          // a folder of the name is in the way (context: path)
    LinkExists = 13,            // a link of the name is in the way (context: path)
    FolderNotCreated = 14,      // a folder could not be made (context: path)
    OutsideFolder = 15,         // a target would land outside the chosen folder (context: path)
    FileShrank = 16,            // a file became shorter while it was read
    CannotOpen = 30364,         // the file is held by another process or cannot be opened
    PasswordCancelled = 30445,  // wrong password and the prompt was cancelled
};

// The message is plain English for logs and kvrtool; a window shows i18n::errorText(error),
// which is built from the code and the context in the user's language.
struct Error {
    Error() = default;
    Error(int code, QString message) : code(code), message(std::move(message)) {}

    int code = Failed;
    QString message;
    // Context: what the failure concerns; empty or 0 where it does not apply.
    QString path;         // the file or folder
    qint64 nodeId = 0;    // the note or folder in the tree
    qint64 attachId = 0;  // the attachment
    int sqliteCode = 0;   // SQLite's extended result code when the engine reported the failure

    Error& withPath(const QString& value) {
        path = value;
        return *this;
    }
    Error& withNode(qint64 id) {
        nodeId = id;
        return *this;
    }
    Error& withAttach(qint64 id) {
        attachId = id;
        return *this;
    }

    // Cancellations are expected refusals: the caller shows nothing for them.
    bool isSilent() const { return code == Cancelled || code == PasswordCancelled; }
};

}  // namespace kv
