#pragma once
// The compression of a stored note's payload. Version 1 blobs hold a zlib stream, version 2 blobs
// (written now) a zstd frame. Each thread keeps one compression and one decompression context
// for its whole life, so that saving many notes does not set up and tear down a compressor per
// note; the output depends only on the input, never on what the context did before.

#include "common/Result.h"

#include <QByteArray>

namespace kv::editor {

inline constexpr quint16 kNoteVersionZlib = 1;
inline constexpr quint16 kNoteVersionZstd = 2;
inline constexpr quint16 kNoteVersionCurrent = kNoteVersionZstd;

// The payload compressed for the current version.
QByteArray compressNotePayload(const QByteArray& payload);
// The payload of a blob of `version`, which must expand to exactly `expected` bytes and use up
// all `size` bytes of `data`; anything else is Damaged.
Result<QByteArray> expandNotePayload(quint16 version, const char* data, qsizetype size, quint32 expected);

}  // namespace kv::editor
