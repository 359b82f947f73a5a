#pragma once
// Runs one store operation again and again on the same knowledge base, failing its first write,
// then its second, and so on until it runs untouched, and checks what a user would find after
// each failure: an error that names the cause, a file that opens with the password it had and
// holds exactly what it held before, no copy or journal left beside it, and a connection on
// which the same operation succeeds once the disk has room again. An operation that reports
// success although one write failed must have written it again: the file then holds the result.

#include "support/FaultVfs.h"

#include "common/Result.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace kv {
class KnowledgeBase;
}

namespace kv::test {

struct SweepMode {
    WriteFault::Span span;
    WriteFault::Answer answer;
};

// The files and faults each operation is swept with: plain and encrypted files, a disk that
// is full from one write on and a single write that fails.
struct SweepCase {
    const char* name;
    bool encrypted;
    SweepMode mode;
};
inline const SweepCase sweepCases[] = {
    {"PlainDiskFull", false, {WriteFault::Span::FromThenOn, WriteFault::Answer::DiskFull}},
    {"PlainOneWriteFails", false, {WriteFault::Span::OneWrite, WriteFault::Answer::IoError}},
    {"EncryptedDiskFull", true, {WriteFault::Span::FromThenOn, WriteFault::Answer::DiskFull}},
    {"EncryptedOneWriteFails", true, {WriteFault::Span::OneWrite, WriteFault::Answer::IoError}},
};

// The name of the knowledge base file the sweeps make; faults hit every file whose path holds it.
inline constexpr char sweepFileName[] = "sweep.kvr";

struct SweepFile {
    QString password;  // empty: a plain file
    // Puts into the new knowledge base what the operation works on.
    std::function<void(KnowledgeBase&)> fill;
};

struct SweepOperation {
    std::function<Status(KnowledgeBase&)> run;
    // The password that opens the file after the operation succeeded, when it changes it.
    std::optional<QString> passwordAfter;
    // Maintenance closes and reopens the file itself: it must be open again after a failure.
    bool reopens = false;
    // Whether a clean run changes rows (a compaction only moves them).
    bool changesRows = true;
    // Whether every clean run makes the same rows (a new attachment folder records the time).
    bool sameRowsEachRun = true;
    // The files whose writes fail: those whose path holds this (default: the file, its journal
    // and the copies beside it).
    std::string faultPath = sweepFileName;
};

// Sweeps the failing write over every write of `operation`; answers the writes of a clean run.
int sweepWriteFaults(const SweepFile& file, const SweepOperation& operation, SweepMode mode);

}  // namespace kv::test
