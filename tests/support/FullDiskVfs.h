/*
 * Wraps every file opened while this VFS is the default. The wrapper keeps the file's path and
 * owns the real VFS's file object in its trailing bytes, forwarding each method to it. Only xWrite
 * differs: it checks the path against the text set by failWritesTo, under a shared mutex.
 * install() must run before any file opens, while failWritesTo may change the text at any time and
 * affects the next write.
 */
#pragma once
// A test VFS that stands in for a full disk: installed as SQLite's default before anything else
// opens a file, it passes everything to the real VFS except writes to files whose path contains
// the text given to failWritesTo(), which fail with SQLITE_FULL as a full disk would.

#include <sqlite3.h>

#include <cstring>
#include <mutex>
#include <string>

namespace kv::test::fulldisk {

inline std::mutex& guard() {
    static std::mutex mutex;
    return mutex;
}
// The text searched for in each opened path; empty means no write fails. It is read and written
// only under guard().
inline std::string& failing() {
    static std::string text;
    return text;
}

// Writes to files whose path contains `text` fail from now on; empty: the disk has room again.
inline void failWritesTo(const std::string& text) {
    std::lock_guard lock(guard());
    failing() = text;
}

// Per-file wrapper; the real VFS's file object follows it at realOffset. Paths beyond 511
// characters are cut, and only the kept prefix is matched.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
    char path[512];
};

// Caches whichever VFS is the default on its first call. install() calls it before registering, so
// it stays the original VFS and forwarding never reaches this wrapper again.
inline sqlite3_vfs* root() {
    static sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    return vfs;
}
inline sqlite3_file* realOf(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->real;
}
// Every matching write fails, with no counting. A file opened without a path has an empty copy and
// never matches.
inline bool full(sqlite3_file* f) {
    std::lock_guard lock(guard());
    return !failing().empty() && std::strstr(reinterpret_cast<File*>(f)->path, failing().c_str()) != nullptr;
}

inline int xClose(sqlite3_file* f) {
    return realOf(f)->pMethods->xClose(realOf(f));
}
inline int xRead(sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
    return realOf(f)->pMethods->xRead(realOf(f), out, n, at);
}
inline int xWrite(sqlite3_file* f, const void* in, int n, sqlite3_int64 at) {
    return full(f) ? SQLITE_FULL : realOf(f)->pMethods->xWrite(realOf(f), in, n, at);
}
inline int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
inline int xSync(sqlite3_file* f, int flags) {
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
inline int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
inline int xLock(sqlite3_file* f, int level) {
    return realOf(f)->pMethods->xLock(realOf(f), level);
}
inline int xUnlock(sqlite3_file* f, int level) {
    return realOf(f)->pMethods->xUnlock(realOf(f), level);
}
inline int xCheckReservedLock(sqlite3_file* f, int* out) {
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
inline int xFileControl(sqlite3_file* f, int op, void* arg) {
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
inline int xSectorSize(sqlite3_file* f) {
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
inline int xDeviceCharacteristics(sqlite3_file* f) {
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}

inline const sqlite3_io_methods methods = {1,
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

// Wrapper size rounded up to a multiple of 8 so the inner file object is aligned; 524 would become
// 528.
constexpr int realOffset = (sizeof(File) + 7) & ~7;

inline int xOpen(sqlite3_vfs*, const char* path, sqlite3_file* file, int flags, int* outFlags) {
    File* f = reinterpret_cast<File*>(file);
    // Null until the real open succeeds: SQLite calls xClose on any file whose pMethods is set,
    // even after a failed xOpen, so the inner file is closed here on failure.
    f->base.pMethods = nullptr;
    f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + realOffset);
    std::memset(f->real, 0, std::size_t(root()->szOsFile));
    std::snprintf(f->path, sizeof f->path, "%s", path ? path : "");
    const int rc = root()->xOpen(root(), path, f->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (f->real->pMethods)
            f->real->pMethods->xClose(f->real);
        return rc;
    }
    f->base.pMethods = &methods;
    return SQLITE_OK;
}

// Installs the VFS as the default; call before the first database is opened.
inline bool install() {
    // Built once. Initialization comes first so the default VFS exists to copy. The copy keeps the
    // real delete, access and other methods, replacing only xOpen and the file size.
    static sqlite3_vfs vfs = [] {
        sqlite3_initialize();
        sqlite3_vfs copy = *root();
        copy.szOsFile = realOffset + root()->szOsFile;
        copy.zName = "kelvora-test-fulldisk";
        copy.pAppData = nullptr;
        copy.pNext = nullptr;
        copy.xOpen = xOpen;
        return copy;
    }();
    // Registration runs on every call; registering a known VFS again with makeDflt set makes it
    // the default again.
    return sqlite3_vfs_register(&vfs, 1) == SQLITE_OK;
}

}  // namespace kv::test::fulldisk
