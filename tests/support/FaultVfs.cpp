/*
 * Counts and fails chosen writes beneath the store's SQLite files. installFaultVfs copies the
 * original default VFS, swaps in xOpen and a larger per-file size, and registers the copy as
 * default. Each opened file then carries the original VFS's file object in its trailing bytes and
 * forwards every method to it. xWrite first asks decide, which reads the single global Plan under
 * planMutex. WriteFault objects write that plan, so a newer WriteFault replaces an older one's.
 */
#include "support/FaultVfs.h"

#include "store/CryptoVfs.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace kv::test {
namespace {

// Shared fault plan: seen counts only matching writes made while armed, and fired stays set until
// a new WriteFault replaces the plan.
struct Plan {
    bool armed = false;
    std::string pathPart;
    int failAt = 0;
    WriteFault::Span span = WriteFault::Span::OneWrite;
    int answer = SQLITE_FULL;
    int seen = 0;
    bool fired = false;
};

std::mutex planMutex;
Plan plan;

// The wrapper's file object. The real VFS's own file object starts realOffset bytes after it,
// inside the space szOsFile reserves.
struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real;
    char path[1024];
};

// Rounds the wrapper size up to a multiple of 8 so the inner file object is aligned; a size of
// 1037 would become 1040.
constexpr int realOffset = (sizeof(FaultFile) + 7) & ~7;

// Initializes SQLite and captures the default VFS once. installFaultVfs calls this before
// registering, so the cached pointer stays the original VFS and forwarding never loops back into
// this wrapper.
sqlite3_vfs* real() {
    static sqlite3_vfs* vfs = [] {
        sqlite3_initialize();
        return sqlite3_vfs_find(nullptr);
    }();
    return vfs;
}

FaultFile* cast(sqlite3_file* file) {
    return reinterpret_cast<FaultFile*>(file);
}
sqlite3_file* realOf(sqlite3_file* file) {
    return cast(file)->real;
}

// The answer for the next write to `file`: SQLITE_OK to let it through.
int decide(sqlite3_file* file) {
    std::lock_guard lock(planMutex);
    // An unarmed plan or an empty pathPart neither fails nor counts a write. Files opened without
    // a path hold an empty copy and never match.
    if (!plan.armed || plan.pathPart.empty() || !std::strstr(cast(file)->path, plan.pathPart.c_str()))
        return SQLITE_OK;
    const int number = ++plan.seen;
    // With failAt 3, OneWrite fails only matching write 3, and FromThenOn fails 3, 4, 5 and on.
    // failAt 0 never fails under OneWrite, because counting starts at 1.
    const bool fails = plan.span == WriteFault::Span::OneWrite ? number == plan.failAt : number >= plan.failAt;
    if (!fails)
        return SQLITE_OK;
    plan.fired = true;
    return plan.answer;
}

int xClose(sqlite3_file* f) {
    return realOf(f)->pMethods->xClose(realOf(f));
}
int xRead(sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
    return realOf(f)->pMethods->xRead(realOf(f), out, n, at);
}
int xWrite(sqlite3_file* f, const void* in, int n, sqlite3_int64 at) {
    if (const int rc = decide(f); rc != SQLITE_OK)
        return rc;
    return realOf(f)->pMethods->xWrite(realOf(f), in, n, at);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
// Syncs report success without reaching the disk: these faults are about writes, not power
// loss (the crash tests cover that), and a sweep makes thousands of commits.
int xSync(sqlite3_file*, int) {
    return SQLITE_OK;
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int xLock(sqlite3_file* f, int level) {
    return realOf(f)->pMethods->xLock(realOf(f), level);
}
int xUnlock(sqlite3_file* f, int level) {
    return realOf(f)->pMethods->xUnlock(realOf(f), level);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int xSectorSize(sqlite3_file* f) {
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
int xDeviceCharacteristics(sqlite3_file* f) {
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}

// Version 1 only: the store never maps files into memory, so every write passes xWrite.
const sqlite3_io_methods methods = {1,
                                    xClose,
                                    xRead,
                                    xWrite,
                                    xTruncate,
                                    xSync,
                                    xFileSize,
                                    xLock,
                                    xUnlock,
                                    xCheckReservedLock,
                                    xFileControl,
                                    xSectorSize,
                                    xDeviceCharacteristics,
                                    nullptr,
                                    nullptr,
                                    nullptr,
                                    nullptr,
                                    nullptr,
                                    nullptr};

int xOpen(sqlite3_vfs*, const char* path, sqlite3_file* file, int flags, int* outFlags) {
    FaultFile* f = cast(file);
    // Stays null until the real open succeeds. SQLite calls xClose on a file whose pMethods is set
    // even after a failed xOpen, so on failure the inner file is closed here instead.
    f->base.pMethods = nullptr;
    f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + realOffset);
    std::memset(f->real, 0, std::size_t(real()->szOsFile));
    std::snprintf(f->path, sizeof f->path, "%s", path ? path : "");
    const int rc = real()->xOpen(real(), path, f->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (f->real->pMethods)
            f->real->pMethods->xClose(f->real);
        return rc;
    }
    f->base.pMethods = &methods;
    return SQLITE_OK;
}

}  // namespace

bool installFaultVfs() {
    static const bool installed = [] {
        static sqlite3_vfs vfs = *real();
        vfs.szOsFile = realOffset + real()->szOsFile;
        vfs.zName = "kelvora-test-faults";
        vfs.pNext = nullptr;
        vfs.xOpen = xOpen;  // the rest (delete, access, ...) stays the real VFS's own
        if (sqlite3_vfs_register(&vfs, 1) != SQLITE_OK)
            return false;
        // The encrypting VFS wraps whatever is the default when it is first used.
        sqlite3_vfs* crypt = sqlite3_vfs_find(crypto::vfsName());
        // The install counts only if the encrypting VFS's pAppData points at this VFS, which shows
        // it sits on top of the fault layer.
        return crypt && crypt->pAppData == &vfs;
    }();
    return installed;
}

WriteFault::WriteFault(std::string pathPart, int failAt, Span span, Answer answer) {
    std::lock_guard lock(planMutex);
    // Replaces the whole plan, so seen and fired restart at 0 and false for each new WriteFault.
    plan = Plan{true, std::move(pathPart), failAt, span, answer == Answer::DiskFull ? SQLITE_FULL : SQLITE_IOERR_WRITE};
}

WriteFault::~WriteFault() {
    disarm();
}

void WriteFault::disarm() {
    std::lock_guard lock(planMutex);
    // Only the armed flag drops; seen and fired keep their values for fired() and writesSeen().
    plan.armed = false;
}

bool WriteFault::fired() const {
    std::lock_guard lock(planMutex);
    return plan.fired;
}

int WriteFault::writesSeen() const {
    std::lock_guard lock(planMutex);
    return plan.seen;
}

}  // namespace kv::test
