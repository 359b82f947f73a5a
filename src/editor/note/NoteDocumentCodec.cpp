#include "editor/note/NoteDocumentCodec.h"

#include <zlib.h>
#include <zstd.h>

#include <mutex>
#include <vector>

namespace kv::editor {
namespace {

// Chosen with bench_import: within a few per cent of the stored size of zlib level 6 (the
// format of version 1) in about two thirds of its time; level 3 is faster still but 7 % larger.
constexpr int kZstdLevel = 5;

Error damaged(const QString& why) {
    return makeError(Damaged, QStringLiteral("The note text is damaged (%1).").arg(why));
}

// Contexts are reused from a small pool rather than kept per thread: a thread-local object with
// a destructor would keep the viewer library loaded for as long as the thread that used it lives,
// so that unloading the library could never end that thread.
template <typename Context, Context* (*make)(), size_t (*release)(Context*)>
class ContextPool {
public:
    ~ContextPool() {
        for (Context* context : m_free)
            release(context);
    }
    // A context for one call, back in the pool when the lease ends.
    class Lease {
    public:
        explicit Lease(ContextPool& pool) : m_pool(pool), m_context(pool.take()) {}
        ~Lease() { m_pool.give(m_context); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Context* get() const { return m_context; }

    private:
        ContextPool& m_pool;
        Context* m_context;
    };

private:
    static constexpr size_t kKept = 8;
    Context* take() {
        {
            std::lock_guard lock(m_mutex);
            if (!m_free.empty()) {
                Context* context = m_free.back();
                m_free.pop_back();
                return context;
            }
        }
        return make();
    }
    void give(Context* context) {
        if (!context)
            return;
        {
            std::lock_guard lock(m_mutex);
            if (m_free.size() < kKept) {
                m_free.push_back(context);
                return;
            }
        }
        release(context);
    }
    std::mutex m_mutex;
    std::vector<Context*> m_free;
};

using CompressorPool = ContextPool<ZSTD_CCtx, ZSTD_createCCtx, ZSTD_freeCCtx>;
using DecompressorPool = ContextPool<ZSTD_DCtx, ZSTD_createDCtx, ZSTD_freeDCtx>;
CompressorPool compressors;
DecompressorPool decompressors;

Result<QByteArray> inflatePayload(const char* data, qsizetype size, quint32 expected) {
    // zlib cannot expand by more than about 1032:1; a larger claim is a damaged header.
    if (quint64(expected) > quint64(size) * 1040 + 64)
        return damaged(QStringLiteral("size"));
    QByteArray out;
    out.resize(qsizetype(expected));
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return damaged(QStringLiteral("decompressor"));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream.avail_in = uInt(size);
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(expected);
    const int rc = inflate(&stream, Z_FINISH);
    const uLong produced = stream.total_out;
    const uInt leftIn = stream.avail_in;
    inflateEnd(&stream);
    // The stream must end exactly at the stored size and at the end of the blob.
    if (rc != Z_STREAM_END || produced != expected || leftIn != 0)
        return damaged(QStringLiteral("compressed data"));
    return out;
}

Result<QByteArray> unpackZstd(const char* data, qsizetype size, quint32 expected) {
    // One frame that fills the blob and states the same size as the header. A block of 3 bytes
    // can repeat one byte 128 KiB times; a larger claim is a damaged header.
    if (quint64(expected) > quint64(size) * 43691 + 64)
        return damaged(QStringLiteral("size"));
    if (ZSTD_findFrameCompressedSize(data, size_t(size)) != size_t(size) ||
        ZSTD_getFrameContentSize(data, size_t(size)) != expected)
        return damaged(QStringLiteral("compressed data"));
    const DecompressorPool::Lease lease(decompressors);
    ZSTD_DCtx* context = lease.get();
    if (!context)
        return damaged(QStringLiteral("decompressor"));
    QByteArray out;
    out.resize(qsizetype(expected));
    const size_t produced = ZSTD_decompressDCtx(context, out.data(), expected, data, size_t(size));
    if (ZSTD_isError(produced) || produced != expected)
        return damaged(QStringLiteral("compressed data"));
    return out;
}

}  // namespace

QByteArray compressNotePayload(const QByteArray& payload) {
    QByteArray packed;
    packed.resize(qsizetype(ZSTD_compressBound(size_t(payload.size()))));
    const CompressorPool::Lease lease(compressors);
    ZSTD_CCtx* context = lease.get();
    // A fixed level keeps the bytes the same for the same note; the plain call resets every
    // parameter, so nothing of an earlier note carries over.
    const size_t written = context ? ZSTD_compressCCtx(context, packed.data(), size_t(packed.size()),
                                                       payload.constData(), size_t(payload.size()), kZstdLevel)
                                   : ZSTD_compress(packed.data(), size_t(packed.size()), payload.constData(),
                                                   size_t(payload.size()), kZstdLevel);
    // With a buffer of the bound's size only a failed allocation can fail, as for any QByteArray.
    if (ZSTD_isError(written))
        qFatal("Out of memory while compressing a note.");
    packed.resize(qsizetype(written));
    return packed;
}

Result<QByteArray> expandNotePayload(quint16 version, const char* data, qsizetype size, quint32 expected) {
    if (version == kNoteVersionZlib)
        return inflatePayload(data, size, expected);
    if (version == kNoteVersionZstd)
        return unpackZstd(data, size, expected);
    return damaged(QStringLiteral("unknown version %1").arg(version));
}

}  // namespace kv::editor
