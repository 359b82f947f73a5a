#pragma once
// A test mode of the knowledge base's file layer: a VFS under everything the store opens that
// passes each call to the real one, except the writes a test chooses to fail. Installed as
// SQLite's default before the first database is opened, it sits below the encrypting VFS too,
// so plain and encrypted files (their journals and the maintenance copies beside them) see the
// same faults.
//
// A test arms one WriteFault at a time: writes to files whose path contains its text are
// counted from 1, and the chosen one fails, alone or with every write after it, answering
// either "disk full" or an I/O error. Sweeping the failing write over 1, 2, 3, ... until an
// operation succeeds untouched shows what each of its writes leaves behind when it fails.

#include <string>
#include <utility>

namespace kv::test {

// Installs the fault layer as the default VFS, under the encrypting one. False when that
// cannot be done (another file was opened first): the faults would then miss encrypted files.
bool installFaultVfs();

class WriteFault {
public:
    enum class Span { OneWrite, FromThenOn };
    enum class Answer { DiskFull, IoError };

    // Fails write number `failAt` (from 1) to files whose path contains `pathPart`, and with
    // FromThenOn every later one too. Disarmed when the object dies.
    WriteFault(std::string pathPart, int failAt, Span span, Answer answer);
    ~WriteFault();
    WriteFault(const WriteFault&) = delete;
    WriteFault& operator=(const WriteFault&) = delete;

    // Whether a write was failed so far, and how many matching writes were seen.
    bool fired() const;
    int writesSeen() const;
    // Lets every write through again (the disk has room again) while keeping the counts.
    void disarm();
};

// Every write to files whose path contains `pathPart` fails as on a full disk until the object
// dies: the simple form for tests that only need a disk without room.
class FullDisk {
public:
    explicit FullDisk(std::string pathPart)
        : m_fault(std::move(pathPart), 1, WriteFault::Span::FromThenOn, WriteFault::Answer::DiskFull) {}

private:
    WriteFault m_fault;
};

}  // namespace kv::test
