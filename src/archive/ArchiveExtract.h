#pragma once
// Extraction of selected archive entries into a folder the user chose. Nothing is written
// outside that folder: unsafe names and links that lead out are refused, each refusal listed.
// An archive that would expand beyond 1000 times its size or beyond the free disk space is
// refused before anything is written, and the bytes actually written are held to the same
// bounds, since an archive may lie about its sizes.

#include "archive/ArchiveSource.h"

namespace kv {

enum class OverwriteAnswer { Yes, No, Cancel };

enum class RefusalReason {
    UnsafeName,       // "..", an absolute path or a drive letter
    LinkOutside,      // a symbolic link that leads out of the folder
    HardLink,         // hard links are not made
    PasswordSkipped,  // the password was not given
    Unreadable,       // the entry's data could not be read
    NotWritten,       // the file could not be written (the error says why)
};

struct ExtractRefusal {
    QString entry;
    RefusalReason reason;
    QString detail;
};

struct ExtractRequest {
    // Full names of the chosen entries; folders (ending in "/") take everything below them.
    QStringList selected;
    // The current folder: cut from the names, so that entries land relative to it.
    QString folder;
    QString targetFolder;
    // When one file is extracted under a chosen name: its path (targetFolder is then unused).
    QString targetFile;
    // Asked before an existing file is replaced; Cancel ends the extraction. Unset: No.
    std::function<OverwriteAnswer(const QString& path)> askOverwrite;
    // Free space of the target; unset: asked of the file system. Tests set it.
    std::optional<qint64> freeSpace;
};

struct ExtractReport {
    QStringList written;  // paths of the files and links made
    QList<ExtractRefusal> refused;
    bool cancelled = false;
    // A failure that ended the walk (a damaged archive, the size bound reached); what was
    // written before it stays.
    std::optional<Error> failure;
};

// The largest expansion accepted, and the size below which no ratio is held against a file.
constexpr qint64 kMaxExpansionRatio = 1000;
constexpr qint64 kRatioFreeBytes = 1024 * 1024;

Result<ExtractReport> extractEntries(ArchiveSource& source, const ExtractRequest& request);

}  // namespace kv
