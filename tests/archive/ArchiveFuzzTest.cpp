// Mutated archives through listing and extraction: the libraries and the code around them
// must answer with an error or a listing, never crash or hang, and never write outside.

#include "CraftedArchives.h"

#include "archive/ArchiveExtract.h"
#include "archive/LibArchiveReader.h"
#include "archive/ZipArchive.h"
#include "support/TempDir.h"

#include <QDirIterator>

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace kv {
namespace {

using test::CraftedEntry;

// Applies exactly one of four mutations, chosen uniformly. The bytes are taken by value, so the
// caller's original archive stays intact for the next round. The same generator picks both the
// kind and the positions, so a fixed seed replays the same sequence.
QByteArray mutate(QByteArray bytes, std::mt19937& random) {
    std::uniform_int_distribution<int> kind(0, 3);
    switch (kind(random)) {
        case 0:  // flip a few bytes
            for (int i = 0; i < 4; ++i)
                bytes[std::uniform_int_distribution<qsizetype>(0, bytes.size() - 1)(random)] = char(random());
            break;
        case 1:  // cut the tail
            bytes.truncate(std::uniform_int_distribution<qsizetype>(0, bytes.size() - 1)(random));
            break;
        case 2:  // a run of 0xFF over lengths and offsets
            bytes.replace(std::uniform_int_distribution<qsizetype>(0, bytes.size() - 9)(random), 8,
                          QByteArray(8, '\xff'));
            break;
        default:  // one byte set to 0 or 0x80
            bytes[std::uniform_int_distribution<qsizetype>(0, bytes.size() - 1)(random)] =
                (random() & 1) ? '\0' : '\x80';
    }
    return bytes;
}

// Lists the source and, if listing succeeds, extracts every listed name into `out`. A failed
// listing simply ends the call. The extraction result is discarded, because the test judges only
// crashes and what lands on disk.
void listAndExtract(ArchiveSource& source, const QString& out) {
    // Every password request is answered with no password, so entries that look encrypted after
    // mutation need no input.
    source.setPasswordPrompt([](const QString&) { return std::nullopt; });
    Result<QList<ArchiveEntry>> listed = source.entries();
    if (!listed)
        return;
    QStringList all;
    for (const ArchiveEntry& entry : *listed)
        all << entry.name;
    ExtractRequest request;
    request.selected = all;
    request.targetFolder = out;
    // 64 * 1024 * 1024 = 67,108,864 bytes offered as free space.
    request.freeSpace = 64 * 1024 * 1024;
    (void)extractEntries(source, request);
}

TEST(ArchiveFuzz, MutatedArchivesNeitherCrashNorWriteOutside) {
    test::TempDir dir;
    const QList<CraftedEntry> entries = {{"docs/", {}, CraftedEntry::Folder},
                                         {"docs/x.txt", QByteArray(2000, 'x')},
                                         {"top.txt", "short text"},
                                         {"link", {}, CraftedEntry::Symlink, "docs/x.txt"}};
    const struct {
        const char* format;
        const char* filter;
    } formats[] = {{"zip", ""}, {"pax", "gzip"}, {"7zip", ""}, {"pax", "xz"}};
    // A fixed seed makes every run mutate the same way, so a failure can be reproduced.
    std::mt19937 random(20261215);
    const QString out = dir.file(QStringLiteral("out"));
    // Each extraction gets its own numbered subfolder. In the first zip round, the stream reader
    // writes to out/0 and ZipArchive to out/1.
    int index = 0;
    for (const auto& f : formats) {
        const QByteArray original = f.format == std::string_view("zip")
                                        ? test::craftZip(entries)
                                        : test::craftArchive(entries, f.format, f.filter);
        // 4 formats × 150 rounds = 600 mutated archives. The zip ones are read twice.
        for (int round = 0; round < 150; ++round) {
            const QByteArray bytes = mutate(original, random);
            LibArchiveReader stream = LibArchiveReader::fromBytes(bytes);
            listAndExtract(stream, QStringLiteral("%1/%2").arg(out).arg(index++));
            if (f.format == std::string_view("zip")) {
                // A mutated zip that ZipArchive refuses to open is skipped for that reader only.
                if (auto zip = ZipArchive::open(bytes))
                    listAndExtract(**zip, QStringLiteral("%1/%2").arg(out).arg(index++));
            }
        }
    }
    // Anything written outside `out` would show up as a sibling here, so "out" must be the only
    // entry.
    QDir top(dir.path());
    EXPECT_EQ(top.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"out"}));
    // A link that was made leads to a place inside.
    QDirIterator it(out, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.isSymLink() && info.exists()) {
            EXPECT_TRUE(info.canonicalFilePath().startsWith(QFileInfo(out).canonicalFilePath()))
                << qPrintable(info.filePath());
        }
    }
}

}  // namespace
}  // namespace kv
