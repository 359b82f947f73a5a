#include "editor/note/NoteDocumentCodec.h"

#include <zlib.h>
#include <zstd.h>

#include <memory>

namespace kv::editor {
namespace {

// Chosen with bench_import: within a few per cent of the stored size of zlib level 6 (the
// format of version 1) in about two thirds of its time; level 3 is faster still but 7 % larger.
constexpr int kZstdLevel = 5;

Error damaged(const QString& why) {
    return makeError(Damaged, QStringLiteral("The note text is damaged (%1).").arg(why));
}

struct CContextFree {
    void operator()(ZSTD_CCtx* context) const { ZSTD_freeCCtx(context); }
};
struct DContextFree {
    void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
};

ZSTD_CCtx* threadCompressor() {
    thread_local std::unique_ptr<ZSTD_CCtx, CContextFree> context(ZSTD_createCCtx());
    return context.get();
}

ZSTD_DCtx* threadDecompressor() {
    thread_local std::unique_ptr<ZSTD_DCtx, DContextFree> context(ZSTD_createDCtx());
    return context.get();
}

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
    ZSTD_DCtx* context = threadDecompressor();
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
    ZSTD_CCtx* context = threadCompressor();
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
