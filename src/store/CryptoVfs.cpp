#include "store/CryptoVfs.h"

#include "store/PageCipher.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace kv::crypto {

struct KeyRegistration::Entry {
    KeyMaterial keys;
    std::atomic<bool> lenient{false};
    std::atomic<int> damaged{0};
};

namespace {

constexpr char name[] = "kelvora-crypt";
constexpr quint64 journalBindingFlag = quint64(1) << 63;

// The keys of each database path; the newest registration of a path wins.
std::mutex registryMutex;
std::map<QString, std::vector<std::shared_ptr<KeyRegistration::Entry>>>& registry() {
    static std::map<QString, std::vector<std::shared_ptr<KeyRegistration::Entry>>> entries;
    return entries;
}

// SQLite hands the VFS absolute paths with symbolic links resolved; so do we.
QString normalized(const QString& path) {
    const QFileInfo info(path);
    if (const QString canonical = info.canonicalFilePath(); !canonical.isEmpty())
        return canonical;
    QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        folder = info.absolutePath();
    return folder + u'/' + info.fileName();
}

std::shared_ptr<KeyRegistration::Entry> lookup(const char* path) {
    if (!path)
        return nullptr;
    const QString key = normalized(QString::fromUtf8(path));
    std::lock_guard lock(registryMutex);
    auto found = registry().find(key);
    if (found == registry().end() || found->second.empty())
        return nullptr;
    return found->second.back();
}

// The page behind this thread's last SQLITE_IOERR_DATA, for the error message.
thread_local qint64 lastDamaged = 0;

struct State {
    std::shared_ptr<KeyRegistration::Entry> entry;
    PageCipher cipher;
    const int pageSize;
    bool isMain = false;
    std::vector<unsigned char> stored;
    std::vector<unsigned char> plain;
    // Sealed pages of the main file that follow each other, written as one (see flushPending).
    std::vector<unsigned char> pending;
    qint64 pendingStart = 0;

    explicit State(std::shared_ptr<KeyRegistration::Entry> e)
        : entry(std::move(e))
        , cipher(entry->keys)
        , pageSize(entry->keys.pageSize)
        , stored(std::size_t(pageSize))
        , plain(std::size_t(pageSize)) {}

    // A tag that failed: counted; zeros when salvaging, else a damaged-file error. `page` is the
    // database page (from 1), 0 for a page image of the journal.
    int damagedPage(qint64 page) {
        entry->damaged.fetch_add(1);
        lastDamaged = page;
        return entry->lenient.load() ? SQLITE_OK : SQLITE_IOERR_DATA;
    }
};

struct CryptFile {
    sqlite3_file base;
    State* state;
    sqlite3_file* real;
};

constexpr int realOffset = (sizeof(CryptFile) + 7) & ~7;

sqlite3_vfs* rootOf(sqlite3_vfs* vfs) {
    return static_cast<sqlite3_vfs*>(vfs->pAppData);
}
CryptFile* cast(sqlite3_file* file) {
    return reinterpret_cast<CryptFile*>(file);
}
sqlite3_file* realOf(sqlite3_file* file) {
    return cast(file)->real;
}

// --- reading and writing pages of the main database file -----------------------------------

// SQLite writes a transaction's pages one by one, mostly in ascending order; one write call per
// run of adjacent pages instead of one per page. Nothing is durable before xSync anyway, and every
// other call on the file writes the run out first, so SQLite sees the file as if each page had
// been written at once.
// The default VFS writes at most 128 KB - 1 bytes per call.
constexpr std::size_t maxPendingBytes = 0x1ffff;

int flushPending(CryptFile* file) {
    State& state = *file->state;
    if (state.pending.empty())
        return SQLITE_OK;
    const int rc =
        file->real->pMethods->xWrite(file->real, state.pending.data(), int(state.pending.size()), state.pendingStart);
    // A run that could not be written stays pending: a flush from a call whose error SQLite
    // ignores (a file-control hint) must not lose the pages; the next flush writes them or
    // reports the failure.
    if (rc == SQLITE_OK)
        state.pending.clear();
    return rc;
}

// Plaintext of page `index` (0-based) into state.plain. `beyondEnd` tells a page past the end of
// the file (zeros, as SQLite expects) from one that is there.
int readMainPage(CryptFile* file, qint64 index, bool& beyondEnd) {
    State& state = *file->state;
    const int pageSize = state.pageSize;
    beyondEnd = false;
    if (int rc = flushPending(file); rc != SQLITE_OK)
        return rc;
    const qint64 offset = headerSize + index * pageSize;
    int rc = file->real->pMethods->xRead(file->real, state.stored.data(), pageSize, offset);
    if (rc == SQLITE_IOERR_SHORT_READ) {
        sqlite3_int64 size = 0;
        if (file->real->pMethods->xFileSize(file->real, &size) == SQLITE_OK && size <= offset) {
            std::fill(state.plain.begin(), state.plain.end(), 0);
            beyondEnd = true;
            return SQLITE_OK;
        }
        rc = SQLITE_OK;  // a torn page: its tag fails below
    }
    if (rc != SQLITE_OK)
        return rc;
    if (!state.cipher.decrypt(state.stored.data(), state.plain.data(), pageSize, quint64(index + 1)))
        return state.damagedPage(index + 1);
    return SQLITE_OK;
}

int writeMainPage(CryptFile* file, qint64 index, const unsigned char* plain) {
    State& state = *file->state;
    const int pageSize = state.pageSize;
    if (index == 0) {
        // Page 1 carries SQLite's header: our pages need its page size and reserved bytes.
        const int declaredSize = (plain[16] << 8) | plain[17];
        if ((declaredSize == 1 ? 65536 : declaredSize) != pageSize || plain[20] != state.entry->keys.reservedBytes)
            return SQLITE_IOERR_WRITE;
    }
    const qint64 offset = headerSize + index * pageSize;
    if (!state.pending.empty() && (offset != state.pendingStart + qint64(state.pending.size()) ||
                                   state.pending.size() + std::size_t(pageSize) > maxPendingBytes)) {
        if (int rc = flushPending(file); rc != SQLITE_OK)
            return rc;
    }
    if (state.pending.empty())
        state.pendingStart = offset;
    const std::size_t at = state.pending.size();
    state.pending.resize(at + std::size_t(pageSize));
    state.cipher.encrypt(plain, state.pending.data() + at, pageSize, quint64(index + 1));
    return SQLITE_OK;
}

int mainRead(CryptFile* file, unsigned char* out, int amount, sqlite3_int64 offset) {
    const int pageSize = file->state->pageSize;
    bool anyBeyondEnd = false;
    for (qint64 index = offset / pageSize; index <= (offset + amount - 1) / pageSize; ++index) {
        bool beyondEnd = false;
        if (int rc = readMainPage(file, index, beyondEnd); rc != SQLITE_OK)
            return rc;
        anyBeyondEnd = anyBeyondEnd || beyondEnd;
        const qint64 pageStart = index * pageSize;
        const qint64 from = std::max<qint64>(offset, pageStart);
        const qint64 to = std::min<qint64>(offset + amount, pageStart + pageSize);
        std::memcpy(out + (from - offset), file->state->plain.data() + (from - pageStart), std::size_t(to - from));
    }
    return anyBeyondEnd ? SQLITE_IOERR_SHORT_READ : SQLITE_OK;
}

int mainWrite(CryptFile* file, const unsigned char* in, int amount, sqlite3_int64 offset) {
    const int pageSize = file->state->pageSize;
    for (qint64 index = offset / pageSize; index <= (offset + amount - 1) / pageSize; ++index) {
        const qint64 pageStart = index * pageSize;
        const qint64 from = std::max<qint64>(offset, pageStart);
        const qint64 to = std::min<qint64>(offset + amount, pageStart + pageSize);
        const unsigned char* page = in + (pageStart - offset);
        if (to - from != pageSize) {  // SQLite writes whole pages; anything else is merged
            bool beyondEnd = false;
            if (int rc = readMainPage(file, index, beyondEnd); rc != SQLITE_OK)
                return rc;
            std::memcpy(file->state->plain.data() + (from - pageStart), in + (from - offset), std::size_t(to - from));
            page = file->state->plain.data();
        }
        if (int rc = writeMainPage(file, index, page); rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

// --- the journal: page images (exactly one page long) are encrypted, the rest is structure ---

int journalRead(CryptFile* file, unsigned char* out, int amount, sqlite3_int64 offset) {
    State& state = *file->state;
    const int pageSize = state.pageSize;
    if (amount != pageSize)
        return file->real->pMethods->xRead(file->real, out, amount, offset);
    const int rc = file->real->pMethods->xRead(file->real, state.stored.data(), pageSize, offset);
    if (rc != SQLITE_OK) {
        std::fill(out, out + amount, 0);
        return rc;
    }
    if (!state.cipher.decrypt(state.stored.data(), out, pageSize, journalBindingFlag | quint64(offset)))
        return state.damagedPage(0);
    return SQLITE_OK;
}

int journalWrite(CryptFile* file, const unsigned char* in, int amount, sqlite3_int64 offset) {
    State& state = *file->state;
    const int pageSize = state.pageSize;
    if (amount != pageSize)
        return file->real->pMethods->xWrite(file->real, in, amount, offset);
    state.cipher.encrypt(in, state.stored.data(), pageSize, journalBindingFlag | quint64(offset));
    return file->real->pMethods->xWrite(file->real, state.stored.data(), pageSize, offset);
}

// --- io methods ---------------------------------------------------------------------------

// Writes out pending pages before any other use of the main file.
int settle(sqlite3_file* file) {
    return cast(file)->state->isMain ? flushPending(cast(file)) : SQLITE_OK;
}

int xClose(sqlite3_file* file) {
    sqlite3_file* real = realOf(file);
    const int flushed = cast(file)->state ? settle(file) : SQLITE_OK;
    int rc = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    if (rc == SQLITE_OK)
        rc = flushed;
    delete cast(file)->state;
    cast(file)->state = nullptr;
    return rc;
}

int xRead(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
    CryptFile* f = cast(file);
    auto* bytes = static_cast<unsigned char*>(out);
    return f->state->isMain ? mainRead(f, bytes, amount, offset) : journalRead(f, bytes, amount, offset);
}

int xWrite(sqlite3_file* file, const void* in, int amount, sqlite3_int64 offset) {
    CryptFile* f = cast(file);
    const auto* bytes = static_cast<const unsigned char*>(in);
    return f->state->isMain ? mainWrite(f, bytes, amount, offset) : journalWrite(f, bytes, amount, offset);
}

int xTruncate(sqlite3_file* file, sqlite3_int64 size) {
    if (int rc = settle(file); rc != SQLITE_OK)
        return rc;
    sqlite3_file* real = realOf(file);
    return real->pMethods->xTruncate(real, cast(file)->state->isMain ? size + headerSize : size);
}

int xSync(sqlite3_file* file, int flags) {
    if (int rc = settle(file); rc != SQLITE_OK)
        return rc;
    return realOf(file)->pMethods->xSync(realOf(file), flags);
}

int xFileSize(sqlite3_file* file, sqlite3_int64* size) {
    if (int rc = settle(file); rc != SQLITE_OK)
        return rc;
    sqlite3_file* real = realOf(file);
    const int rc = real->pMethods->xFileSize(real, size);
    if (rc == SQLITE_OK && cast(file)->state->isMain)
        *size = std::max<sqlite3_int64>(0, *size - headerSize);
    return rc;
}

int xLock(sqlite3_file* file, int level) {
    return realOf(file)->pMethods->xLock(realOf(file), level);
}
int xUnlock(sqlite3_file* file, int level) {
    if (int rc = settle(file); rc != SQLITE_OK)
        return rc;
    return realOf(file)->pMethods->xUnlock(realOf(file), level);
}
int xCheckReservedLock(sqlite3_file* file, int* out) {
    return realOf(file)->pMethods->xCheckReservedLock(realOf(file), out);
}

int xFileControl(sqlite3_file* file, int op, void* arg) {
    if (int rc = settle(file); rc != SQLITE_OK)
        return rc;
    sqlite3_file* real = realOf(file);
    if (op == SQLITE_FCNTL_SIZE_HINT && cast(file)->state->isMain) {
        sqlite3_int64 hint = *static_cast<sqlite3_int64*>(arg) + headerSize;
        return real->pMethods->xFileControl(real, op, &hint);
    }
    return real->pMethods->xFileControl(real, op, arg);
}

// Journal headers are then 512 bytes, never a page long: page-long journal writes are pages.
int xSectorSize(sqlite3_file*) {
    return 512;
}

int xDeviceCharacteristics(sqlite3_file* file) {
    const int real = realOf(file)->pMethods->xDeviceCharacteristics(realOf(file));
    // No atomic or append-safe promises: SQLite must journal and sync as for a plain disk.
    return real & (SQLITE_IOCAP_POWERSAFE_OVERWRITE | SQLITE_IOCAP_UNDELETABLE_WHEN_OPEN);
}

const sqlite3_io_methods cryptMethods = {
    1,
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
    nullptr,
};

// --- the VFS ------------------------------------------------------------------------------

int xOpen(sqlite3_vfs* vfs, const char* path, sqlite3_file* file, int flags, int* outFlags) {
    sqlite3_vfs* root = rootOf(vfs);
    const bool isMain = flags & SQLITE_OPEN_MAIN_DB;
    const bool isJournal = flags & SQLITE_OPEN_MAIN_JOURNAL;
    std::shared_ptr<KeyRegistration::Entry> entry;
    if (path && isMain)
        entry = lookup(path);
    else if (path && isJournal)
        entry = lookup(sqlite3_filename_database(path));
    // Page images in a write-ahead log would not be encrypted: an encrypted file never gets one.
    if (path && (flags & SQLITE_OPEN_WAL) && lookup(sqlite3_filename_database(path)))
        return SQLITE_CANTOPEN;
    if (!entry)  // a plain file: the default VFS's own file object, untouched
        return root->xOpen(root, path, file, flags, outFlags);
    if (entry->keys.encryptionKey.empty())  // the key derivation failed: nothing is written unsealed
        return SQLITE_CANTOPEN;

    CryptFile* f = cast(file);
    f->base.pMethods = nullptr;
    f->state = nullptr;
    f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + realOffset);
    std::memset(f->real, 0, std::size_t(root->szOsFile));
    int rc = root->xOpen(root, path, f->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (f->real->pMethods)
            f->real->pMethods->xClose(f->real);
        return rc;
    }
    if (isMain) {
        // The header is written before the file is opened; without it this is not our file.
        char start[8] = {};
        const int read = f->real->pMethods->xRead(f->real, start, sizeof start, 0);
        if (read != SQLITE_OK || std::memcmp(start, "KVRCRYPT", sizeof start) != 0) {
            f->real->pMethods->xClose(f->real);
            return SQLITE_NOTADB;
        }
    }
    f->state = new State(std::move(entry));
    f->state->isMain = isMain;
    if (isMain)
        f->state->pending.reserve(maxPendingBytes);
    f->base.pMethods = &cryptMethods;
    return SQLITE_OK;
}

int xDelete(sqlite3_vfs* vfs, const char* path, int syncDir) {
    return rootOf(vfs)->xDelete(rootOf(vfs), path, syncDir);
}
int xAccess(sqlite3_vfs* vfs, const char* path, int flags, int* out) {
    return rootOf(vfs)->xAccess(rootOf(vfs), path, flags, out);
}
int xFullPathname(sqlite3_vfs* vfs, const char* path, int size, char* out) {
    return rootOf(vfs)->xFullPathname(rootOf(vfs), path, size, out);
}
void* xDlOpen(sqlite3_vfs* vfs, const char* path) {
    return rootOf(vfs)->xDlOpen(rootOf(vfs), path);
}
void xDlError(sqlite3_vfs* vfs, int size, char* out) {
    rootOf(vfs)->xDlError(rootOf(vfs), size, out);
}
void (*xDlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
    return rootOf(vfs)->xDlSym(rootOf(vfs), handle, symbol);
}
void xDlClose(sqlite3_vfs* vfs, void* handle) {
    rootOf(vfs)->xDlClose(rootOf(vfs), handle);
}
int xRandomness(sqlite3_vfs* vfs, int size, char* out) {
    return rootOf(vfs)->xRandomness(rootOf(vfs), size, out);
}
int xSleep(sqlite3_vfs* vfs, int micro) {
    return rootOf(vfs)->xSleep(rootOf(vfs), micro);
}
int xCurrentTime(sqlite3_vfs* vfs, double* out) {
    return rootOf(vfs)->xCurrentTime(rootOf(vfs), out);
}
int xGetLastError(sqlite3_vfs* vfs, int size, char* out) {
    return rootOf(vfs)->xGetLastError ? rootOf(vfs)->xGetLastError(rootOf(vfs), size, out) : 0;
}
int xCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    return rootOf(vfs)->xCurrentTimeInt64(rootOf(vfs), out);
}

sqlite3_vfs* registeredVfs() {
    static sqlite3_vfs* vfs = [] {
        sqlite3_initialize();
        sqlite3_vfs* root = sqlite3_vfs_find(nullptr);
        static sqlite3_vfs shim{};
        shim.iVersion = 2;
        shim.szOsFile = realOffset + root->szOsFile;
        shim.mxPathname = root->mxPathname;
        // The program and the viewer library it loads each hold their own copy of this shim and
        // its key registry in one process: each registers under a name of its own.
        static const std::string ownName = std::string(name) + '-' + std::to_string(quintptr(&shim));
        shim.zName = ownName.c_str();
        shim.pAppData = root;
        shim.xOpen = xOpen;
        shim.xDelete = xDelete;
        shim.xAccess = xAccess;
        shim.xFullPathname = xFullPathname;
        shim.xDlOpen = xDlOpen;
        shim.xDlError = xDlError;
        shim.xDlSym = xDlSym;
        shim.xDlClose = xDlClose;
        shim.xRandomness = xRandomness;
        shim.xSleep = xSleep;
        shim.xCurrentTime = xCurrentTime;
        shim.xGetLastError = xGetLastError;
        shim.xCurrentTimeInt64 = xCurrentTimeInt64;
        sqlite3_vfs_register(&shim, 0);
        return &shim;
    }();
    return vfs;
}

}  // namespace

qint64 lastDamagedPage() {
    return lastDamaged;
}

const char* vfsName() {
    return registeredVfs()->zName;
}

KeyRegistration::KeyRegistration(const QString& path, const KeyMaterial& keys, bool lenient)
    : m_path(normalized(path)), m_entry(std::make_shared<Entry>()) {
    m_entry->keys = keys;
    m_entry->lenient.store(lenient);
    std::lock_guard lock(registryMutex);
    registry()[m_path].push_back(m_entry);
}

KeyRegistration::~KeyRegistration() {
    std::lock_guard lock(registryMutex);
    auto found = registry().find(m_path);
    if (found == registry().end())
        return;
    auto& entries = found->second;
    entries.erase(std::remove(entries.begin(), entries.end(), m_entry), entries.end());
    if (entries.empty())
        registry().erase(found);
}

void KeyRegistration::setLenient(bool lenient) {
    m_entry->lenient.store(lenient);
}

int KeyRegistration::damagedPages() const {
    return m_entry->damaged.load();
}

}  // namespace kv::crypto
