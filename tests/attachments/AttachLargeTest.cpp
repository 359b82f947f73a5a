// The largest attachment there may be: 2^31 - 1 bytes, generated on the fly into the test's
// folder (never committed), stored in pieces past SQLite's cap on one value, and read back byte
// for byte without ever holding it in memory. A separate program so that it can run alone.

#include "AttachFixture.h"

#include <QIODevice>

#include <cstring>

using namespace kv;
using namespace kv::test;

namespace {

// 8 bytes per position, different everywhere, so a piece out of order or repeated is noticed.
inline quint64 word(quint64 index) {
    quint64 z = index + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    return z ^ (z >> 27);
}

void fill(char* out, qint64 offset, qint64 size) {
    for (qint64 i = 0; i < size; ++i) {
        const qint64 at = offset + i;
        out[i] = char(word(quint64(at) / 8) >> (8 * (at % 8)));
    }
}

void fillAligned(char* out, qint64 offset, qint64 size) {
    // Fast path for whole words; the tail (and any misalignment) byte by byte.
    if (offset % 8 != 0) {
        fill(out, offset, size);
        return;
    }
    qint64 i = 0;
    for (; i + 8 <= size; i += 8) {
        const quint64 w = word(quint64(offset + i) / 8);
        std::memcpy(out + i, &w, 8);
    }
    fill(out + i, offset + i, size - i);
}

// Compares what is written to it with the pattern.
class PatternCheck : public QIODevice {
public:
    PatternCheck() { open(QIODevice::WriteOnly); }
    qint64 checked = 0;
    qint64 firstMismatch = -1;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        m_expected.resize(size);
        fillAligned(m_expected.data(), checked, size);
        if (firstMismatch < 0 && std::memcmp(m_expected.constData(), data, size_t(size)) != 0)
            for (qint64 i = 0; i < size; ++i)
                if (m_expected[i] != data[i]) {
                    firstMismatch = checked + i;
                    break;
                }
        checked += size;
        return size;
    }

private:
    QByteArray m_expected;
};

using AttachLargeTest = AttachFixture;

}  // namespace

TEST_F(AttachLargeTest, LargestAcceptedFileRoundTripsInPieces) {
    const qint64 size = kMaxAttachSize;  // 2,147,483,647: beyond SQLite's 1,000,000,000 per value
    const QString path = dir.file(QStringLiteral("largest.bin"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray block(kBlockBytes, Qt::Uninitialized);
        for (qint64 at = 0; at < size; at += block.size()) {
            const qint64 n = std::min<qint64>(block.size(), size - at);
            fillAligned(block.data(), at, n);
            ASSERT_EQ(file.write(block.constData(), n), n);
        }
    }
    auto id = store.AttachFile(note, 0, path);
    ASSERT_TRUE(id) << qPrintable(id.error().message);
    QFile::remove(path);  // the disk holds one copy at a time

    auto rec = store.GetAttach(*id);
    ASSERT_TRUE(rec && *rec);
    EXPECT_EQ((*rec)->size, size);
    EXPECT_EQ(store.ListAttachChildren(note, 0).valueOr({}), QList<AttachId>{*id});
    EXPECT_GT(rowCount(), 1000);  // continuation rows hold what one value cannot

    PatternCheck check;
    ASSERT_TRUE(store.ReadAttachData(*id, check));
    EXPECT_EQ(check.checked, size);
    EXPECT_EQ(check.firstMismatch, -1);
}
