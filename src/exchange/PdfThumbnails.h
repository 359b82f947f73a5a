#pragma once
// The small pictures of the pages that a PDF reader shows beside them. They are made while the
// pages are painted and kept compressed in a temporary file, in page order, until the second
// pass gives each page its own; so a long export holds none of them in memory.

#include "common/Result.h"

#include <QList>
#include <QTemporaryFile>

class QImage;

namespace kv::exchange {

// Width of a thumbnail in pixels; the height follows the paper.
inline constexpr int kThumbnailWidth = 96;

class PdfThumbnails {
public:
    struct Entry {
        qint64 offset = 0;
        qint64 size = 0;  // bytes of the zlib stream (what a PDF calls FlateDecode)
        int width = 0, height = 0;
    };

    Status open();
    // Appends the next page's picture as 8-bit RGB.
    Status add(const QImage& image);
    // Writes out what is buffered, before the entries are read.
    Status flush();
    const QList<Entry>& entries() const { return m_entries; }
    // The compressed bytes of one entry.
    Result<QByteArray> read(const Entry& entry) const;

private:
    QTemporaryFile m_file;
    QList<Entry> m_entries;
};

}  // namespace kv::exchange
