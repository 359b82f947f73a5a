/*
 * Tests the archive layer: entry names for folder views and path safety, editing and saving ZIP
 * archives in memory, opening data that is not an archive, listing through libarchive, and
 * extracting to disk under hostile names, size limits, overwrite answers and passwords. Test
 * helpers craft archives in memory, ZIP through libzip and the other formats through libarchive;
 * these are opened as ZipArchive or LibArchiveReader and passed to extractEntries as an
 * ArchiveSource along with an ExtractRequest. Each Result holds either a value or an error with a
 * code and a message; entries refused one at a time are listed in the report and do not fail the
 * whole extraction.
 */
#include "CraftedArchives.h"

#include "archive/ArchiveExtract.h"
#include "archive/ArchivePaths.h"
#include "archive/LibArchiveReader.h"
#include "archive/ZipArchive.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <QDirIterator>

#include <gtest/gtest.h>

#include <memory>

namespace kv {
namespace {

using test::CraftedEntry;

// Keeps the entries' order, so comparisons check the listing order as well as the names.
QStringList names(const QList<ArchiveEntry>& entries) {
    QStringList list;
    for (const ArchiveEntry& entry : entries)
        list << entry.name;
    return list;
}

// Every file and link below a folder, relative to it.
QStringList filesBelow(const QString& folder) {
    QStringList found;
    // System and Hidden widen the listing so that links and dot entries written by an extraction
    // are counted too; sorting makes the result independent of the iterator's order.
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    found.sort();
    return found;
}

// True only when the report refuses that exact entry name for that exact reason; the same entry
// refused for another reason does not count.
bool refused(const ExtractReport& report, const QString& entry, RefusalReason reason) {
    for (const ExtractRefusal& refusal : report.refused) {
        if (refusal.entry == entry && refusal.reason == reason)
            return true;
    }
    return false;
}

// Builds a bare entry for the name tests; a trailing slash is the only thing that marks it as a
// folder.
ArchiveEntry entryNamed(const char* name) {
    ArchiveEntry entry;
    entry.name = QString::fromLatin1(name);
    entry.folder = entry.name.endsWith(u'/');
    return entry;
}

// An empty folder leaves entry paths whole; with a folder such as docs/, the extraction test below
// shows that prefix cut from what is written.
ExtractRequest extractTo(const QString& targetFolder, const QStringList& selected, const QString& folder = {}) {
    ExtractRequest request;
    request.targetFolder = targetFolder;
    request.selected = selected;
    request.folder = folder;
    return request;
}

// A failed open is recorded as a test failure with the error's message, and null is returned, so
// the caller stops at its own ASSERT_TRUE.
std::unique_ptr<ZipArchive> openZip(const QByteArray& bytes) {
    auto opened = ZipArchive::open(bytes);
    EXPECT_TRUE(opened) << qPrintable(opened.error().message);
    return opened ? std::move(*opened) : nullptr;
}

// folderRows lists a single level: at the root, deep/ appears as a row although only
// deep/inner/y.txt is stored, and ../up.txt keeps its whole name as its own row.
TEST(ArchiveNames, FolderRowsListOneLevelWithImpliedFolders) {
    QList<ArchiveEntry> all;
    for (const char* name : {"a.txt", "docs/", "docs/x.txt", "deep/inner/y.txt", "docs.txt", "../up.txt"})
        all << entryNamed(name);
    EXPECT_EQ(names(folderRows(all, {})), QStringList({"a.txt", "docs/", "deep/", "docs.txt", "../up.txt"}));
    EXPECT_EQ(entryBaseName(QStringLiteral("../up.txt")), QStringLiteral("../up.txt"));
    EXPECT_EQ(names(folderRows(all, QStringLiteral("deep/"))), QStringList({"deep/inner/"}));
    EXPECT_EQ(parentFolder(QStringLiteral("deep/inner/")), QStringLiteral("deep/"));
    EXPECT_EQ(parentFolder(QStringLiteral("deep/")), QString());
    EXPECT_EQ(entryBaseName(QStringLiteral("deep/inner/")), QStringLiteral("inner"));
    // A folder takes what lies below it, not a neighbour that merely starts with its name.
    EXPECT_TRUE(isSelected(QStringLiteral("docs/x.txt"), {QStringLiteral("docs/")}));
    EXPECT_FALSE(isSelected(QStringLiteral("docs.txt"), {QStringLiteral("docs/")}));
}

// Going by the cases, safeRelativePath turns backslashes into slashes and drops ./ and doubled
// slashes; it refuses any parent step, even a/../b which would stay inside, as well as absolute
// paths, drive names anywhere in the path, server shares, the empty name and a lone dot.
TEST(ArchiveNames, UnsafeNamesAreRefused) {
    const struct {
        const char* name;
        const char* safe;  // null: refused
    } cases[] = {
        {"a/b.txt", "a/b.txt"},   {"./a//b", "a/b"},
        {"a\\b.txt", "a/b.txt"},  {"../x", nullptr},
        {"a/../../x", nullptr},   {"a/../b", nullptr},
        {"/etc/passwd", nullptr}, {"C:/x", nullptr},
        {"c:x", nullptr},         {"a/D:/x", nullptr},
        {"..\\..\\x", nullptr},   {"", nullptr},
        {".", nullptr},           {"\\\\server\\share", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<QString> safe = safeRelativePath(QString::fromLatin1(c.name));
        if (c.safe)
            EXPECT_EQ(safe.value_or(QStringLiteral("<refused>")), QString::fromLatin1(c.safe)) << c.name;
        else
            EXPECT_FALSE(safe) << c.name << " -> " << qPrintable(safe.value_or(QString()));
    }
    // The target is resolved against the link's own folder: for a/l, ../b ends at b, which is
    // inside, while l with ../x or a/l with ../../x climbs out, and the absolute /etc is refused.
    EXPECT_TRUE(linkStaysInside(QStringLiteral("a/l"), QStringLiteral("../b")));
    EXPECT_TRUE(linkStaysInside(QStringLiteral("l"), QStringLiteral("a/./b")));
    EXPECT_FALSE(linkStaysInside(QStringLiteral("l"), QStringLiteral("../x")));
    EXPECT_FALSE(linkStaysInside(QStringLiteral("a/l"), QStringLiteral("../../x")));
    EXPECT_FALSE(linkStaysInside(QStringLiteral("l"), QStringLiteral("/etc")));
}

// Empty bytes open as a new archive; toBytes clears the modified flag, and the 10000 repeated
// bytes must pack to fewer than 1000.
TEST(ZipArchiveEdit, AddRenameRemoveSurviveSaving) {
    auto zip = openZip({});
    ASSERT_TRUE(zip);
    ASSERT_TRUE(zip->addBytes(QStringLiteral("a.txt"), "alpha"));
    ASSERT_TRUE(zip->addFolder(QStringLiteral("dir/")));
    ASSERT_TRUE(zip->addBytes(QStringLiteral("dir/b.txt"), QByteArray(10000, 'b')));
    EXPECT_TRUE(zip->modified());
    Result<QByteArray> saved = zip->toBytes();
    ASSERT_TRUE(saved) << qPrintable(saved.error().message);
    EXPECT_FALSE(zip->modified());

    auto again = openZip(*saved);
    ASSERT_TRUE(again);
    auto listed = again->entries();
    ASSERT_TRUE(listed);
    EXPECT_EQ(names(*listed), QStringList({"a.txt", "dir/", "dir/b.txt"}));
    EXPECT_EQ(listed->at(2).size, 10000);
    EXPECT_LT(listed->at(2).packedSize, 1000);  // compressed

    // Renaming a folder carries the entries below it, and removing the folder drops them too, so
    // only a.txt is left after the next save.
    ASSERT_TRUE(again->rename(QStringLiteral("dir/"), QStringLiteral("moved/")));
    EXPECT_TRUE(again->contains(QStringLiteral("moved/b.txt")));
    EXPECT_FALSE(again->contains(QStringLiteral("dir/")));
    ASSERT_TRUE(again->remove(QStringLiteral("moved/")));
    saved = again->toBytes();
    ASSERT_TRUE(saved);
    auto last = openZip(*saved);
    ASSERT_TRUE(last);
    EXPECT_EQ(names(*last->entries()), QStringList({"a.txt"}));

    // Removing the last entry still leaves a ZIP archive.
    ASSERT_TRUE(last->remove(QStringLiteral("a.txt")));
    saved = last->toBytes();
    ASSERT_TRUE(saved);
    auto empty = openZip(*saved);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->entries()->isEmpty());
}

// addFile records only the disk path, so removing the file before toBytes makes the save fail,
// while the archive still holds its earlier entries.
TEST(ZipArchiveEdit, FailedWriteKeepsTheArchive) {
    test::TempDir dir;
    auto zip = openZip(test::craftZip({{"kept.txt", "kept"}}));
    ASSERT_TRUE(zip);
    // A disk file is read when the archive is written: gone by then, the write fails.
    const QString vanishing = dir.file(QStringLiteral("gone.txt"));
    test::writeAll(vanishing, "x");
    ASSERT_TRUE(zip->addFile(QStringLiteral("gone.txt"), vanishing));
    QFile::remove(vanishing);
    EXPECT_FALSE(zip->toBytes());
    EXPECT_TRUE(zip->contains(QStringLiteral("kept.txt")));
}

// ZipArchive rejects these bytes as Damaged when it opens them; LibArchiveReader::fromBytes
// returns a reader and not a Result, so its Damaged error only shows when entries() is called.
TEST(ArchiveOpen, GarbageIsDamagedNotACrash) {
    const QByteArray garbage("PK\x03\x04 this is not really an archive at all", 44);
    auto zip = ZipArchive::open(garbage);
    ASSERT_FALSE(zip);
    EXPECT_EQ(zip.error().code, Damaged);
    LibArchiveReader reader = LibArchiveReader::fromBytes(QByteArray(300, '\x17'));
    auto listed = reader.entries();
    ASSERT_FALSE(listed);
    EXPECT_EQ(listed.error().code, Damaged);
}

// The same three entries are crafted as plain, gzip, xz and zstd pax, as 7zip and as zip; each
// must list the same names and report top.txt with its unpacked size of 3000.
TEST(ArchiveOpen, LibArchiveReadsItsFormats) {
    const QList<CraftedEntry> entries = {
        {"docs/", {}, CraftedEntry::Folder}, {"docs/x.txt", "hello"}, {"top.txt", QByteArray(3000, 't')}};
    const struct {
        const char* format;
        const char* filter;
    } formats[] = {{"pax", ""}, {"pax", "gzip"}, {"pax", "xz"}, {"pax", "zstd"}, {"7zip", ""}, {"zip", ""}};
    for (const auto& f : formats) {
        LibArchiveReader reader = LibArchiveReader::fromBytes(test::craftArchive(entries, f.format, f.filter));
        auto listed = reader.entries();
        ASSERT_TRUE(listed) << f.format << f.filter << qPrintable(listed.error().message);
        QStringList listedNames = names(*listed);
        listedNames.sort();  // 7z stores its folders last
        EXPECT_EQ(listedNames, QStringList({"docs/", "docs/x.txt", "top.txt"})) << f.format << f.filter;
        for (const ArchiveEntry& entry : *listed) {
            if (entry.name == QStringLiteral("top.txt")) {
                EXPECT_EQ(entry.size, 3000) << f.format << f.filter;
            }
        }
    }
}

// The hostile names, each as ZIP (libzip) and as tar (libarchive).
class HostileExtraction : public ::testing::TestWithParam<bool> {
protected:
    // The parameter picks the reader: true gives a ZIP opened through ZipArchive, false gives a
    // pax tar read by LibArchiveReader, and both are used only as an ArchiveSource.
    std::unique_ptr<ArchiveSource> source(const QList<CraftedEntry>& entries) {
        if (GetParam())
            return openZip(test::craftZip(entries));
        return std::make_unique<LibArchiveReader>(LibArchiveReader::fromBytes(test::craftArchive(entries, "pax")));
    }
    test::TempDir dir;
};

// Every entry of the archive is requested, so refusing the escapes is left to the extraction
// itself; only the good file and the links here and link-in may be written.
TEST_P(HostileExtraction, NothingLandsOutsideTheChosenFolder) {
    const QString outside = dir.file(QStringLiteral("abs-evil.txt"));
    QList<CraftedEntry> entries = {
        {"good/ok.txt", "fine"},
        {"../evil1.txt", "x"},
        {outside, "x"},
        {"..\\evil2.txt", "x"},
        {"C:/evil3.txt", "x"},
        {"good/../../evil4.txt", "x"},
        {"link-out", {}, CraftedEntry::Symlink, "../../etc"},
        {"link-in", {}, CraftedEntry::Symlink, "good/ok.txt"},
        // A link that stays inside on paper but leaves through another link.
        {"here", {}, CraftedEntry::Symlink, "."},
        {"up", {}, CraftedEntry::Symlink, "here/.."},
    };
    auto archive = source(entries);
    ASSERT_TRUE(archive);
    const QString out = dir.file(QStringLiteral("out"));
    Result<ExtractReport> report = extractEntries(*archive, extractTo(out, names(*archive->entries())));
    ASSERT_TRUE(report) << qPrintable(report.error().message);
    EXPECT_FALSE(report->failure);
    // The whole temporary folder is listed, not just out, so the absolute entry named after
    // abs-evil.txt would show up here if it had been written.
    EXPECT_EQ(filesBelow(dir.path()), QStringList({"out", "out/good", "out/good/ok.txt", "out/here", "out/link-in"}));
    EXPECT_EQ(test::readAll(out + QStringLiteral("/link-in")), "fine");
    for (const char* name : {"../evil1.txt", "..\\evil2.txt", "C:/evil3.txt", "good/../../evil4.txt"})
        EXPECT_TRUE(refused(*report, QString::fromLatin1(name), RefusalReason::UnsafeName)) << name;
    EXPECT_TRUE(refused(*report, QStringLiteral("link-out"), RefusalReason::LinkOutside));
    // up is expected to be refused although here/.. looks inside as plain text: here is itself a
    // link.
    EXPECT_TRUE(refused(*report, QStringLiteral("up"), RefusalReason::LinkOutside));
}

// For ZIP, a 50 MiB file of zeros is refused as TooLarge; for both formats, a freeSpace of 1 MiB,
// below the 4 MiB or 50 MiB of content, gives DiskFull, and out stays empty.
TEST_P(HostileExtraction, ExpansionBeyondTheBoundsIsRefusedBeforeWriting) {
    test::TempDir local;
    auto bomb = source({{"zeros.bin", QByteArray(GetParam() ? 50 * 1024 * 1024 : 4 * 1024 * 1024, '\0')}});
    ASSERT_TRUE(bomb);
    const QString out = dir.file(QStringLiteral("out"));
    if (GetParam()) {
        Result<ExtractReport> report = extractEntries(*bomb, extractTo(out, {"zeros.bin"}));
        ASSERT_FALSE(report);
        EXPECT_EQ(report.error().code, TooLarge);
    }
    ExtractRequest small = extractTo(out, {"zeros.bin"});
    small.freeSpace = 1024 * 1024;
    Result<ExtractReport> full = extractEntries(*bomb, small);
    ASSERT_FALSE(full);
    EXPECT_EQ(full.error().code, DiskFull);
    EXPECT_TRUE(filesBelow(out).isEmpty());
}

// The tar hard link is refused, not written, so a.txt is the only file counted as written.
TEST_P(HostileExtraction, LinksAndHardLinksOfTarAreHandled) {
    if (GetParam())
        GTEST_SKIP() << "hard links are a tar matter";
    auto archive = source({{"a.txt", "a"}, {"b.txt", {}, CraftedEntry::Hardlink, "a.txt"}});
    Result<ExtractReport> report =
        extractEntries(*archive, extractTo(dir.file(QStringLiteral("out")), {"a.txt", "b.txt"}));
    ASSERT_TRUE(report);
    EXPECT_TRUE(refused(*report, QStringLiteral("b.txt"), RefusalReason::HardLink));
    EXPECT_EQ(report->written.size(), 1);
}

// Names the two instances Zip and Tar after the parameter.
INSTANTIATE_TEST_SUITE_P(Formats, HostileExtraction, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Zip" : "Tar"; });

// With folder docs/, that prefix is cut, so docs/sub/ lands as out/sub; with targetFile set and a
// single file selected, the file is written at the chosen path, and the report lists that path.
TEST(ArchiveExtract, FolderIsCutAndOneFileTakesTheChosenName) {
    test::TempDir dir;
    auto zip = openZip(test::craftZip({{"docs/x.txt", "ex"}, {"docs/sub/y.txt", "why"}, {"other.txt", "o"}}));
    ASSERT_TRUE(zip);
    const QString out = dir.file(QStringLiteral("out"));
    auto report = extractEntries(*zip, extractTo(out, {"docs/sub/"}, QStringLiteral("docs/")));
    ASSERT_TRUE(report);
    EXPECT_EQ(filesBelow(out), QStringList({"sub", "sub/y.txt"}));

    const QString chosen = dir.file(QStringLiteral("renamed.bin"));
    ExtractRequest one = extractTo({}, {"docs/x.txt"}, QStringLiteral("docs/"));
    one.targetFile = chosen;
    report = extractEntries(*zip, one);
    ASSERT_TRUE(report);
    EXPECT_EQ(test::readAll(chosen), "ex");
    EXPECT_EQ(report->written, QStringList({chosen}));
}

// With No or Yes the callback is asked once for each existing file; Cancel stops at the first
// question, leaving both files old and setting cancelled.
TEST(ArchiveExtract, ExistingFilesFollowTheAnswer) {
    test::TempDir dir;
    auto zip = openZip(test::craftZip({{"a.txt", "new a"}, {"b.txt", "new b"}}));
    ASSERT_TRUE(zip);
    const QString out = dir.file(QStringLiteral("out"));
    QDir().mkpath(out);
    const struct {
        OverwriteAnswer answer;
        const char* a;
        const char* b;
        bool cancelled;
    } cases[] = {
        {OverwriteAnswer::No, "old a", "old b", false},
        {OverwriteAnswer::Cancel, "old a", "old b", true},
        {OverwriteAnswer::Yes, "new a", "new b", false},
    };
    // Both files are rewritten with old content before each case, so every case starts with two
    // existing files.
    for (const auto& c : cases) {
        test::writeAll(out + QStringLiteral("/a.txt"), "old a");
        test::writeAll(out + QStringLiteral("/b.txt"), "old b");
        int asked = 0;
        ExtractRequest request = extractTo(out, {"a.txt", "b.txt"});
        request.askOverwrite = [&](const QString&) {
            ++asked;
            return c.answer;
        };
        auto report = extractEntries(*zip, request);
        ASSERT_TRUE(report);
        EXPECT_EQ(test::readAll(out + QStringLiteral("/a.txt")), c.a);
        EXPECT_EQ(test::readAll(out + QStringLiteral("/b.txt")), c.b);
        EXPECT_EQ(report->cancelled, c.cancelled);
        EXPECT_EQ(asked, c.cancelled ? 1 : 2);
    }
}

TEST(ArchiveExtract, EncryptedZipAsksUntilRightOrCancelled) {
    test::TempDir dir;
    const QByteArray bytes = test::craftZip({{"s1.txt", "secret one"}, {"s2.txt", "secret two"}}, "open sesame");
    // Empty bytes from craftZip with a password are taken to mean that this libzip cannot encrypt,
    // so the test is skipped.
    if (bytes.isEmpty())
        GTEST_SKIP() << "libzip was built without encryption";
    auto zip = openZip(bytes);
    ASSERT_TRUE(zip);
    EXPECT_TRUE(zip->entries()->at(0).encrypted);

    // The prompt hands out a wrong password, then the right one, then nullopt once the list is
    // empty; it must be asked twice for s1.txt and not at all for s2.txt.
    QStringList answers = {"wrong", "open sesame"};
    QStringList askedFor;
    zip->setPasswordPrompt([&](const QString& name) -> std::optional<QString> {
        askedFor << name;
        if (answers.isEmpty())
            return std::nullopt;
        return answers.takeFirst();
    });
    const QString out = dir.file(QStringLiteral("out"));
    auto report = extractEntries(*zip, extractTo(out, {"s1.txt", "s2.txt"}));
    ASSERT_TRUE(report);
    // The password that worked is used for the next entry without asking.
    EXPECT_EQ(askedFor, QStringList({"s1.txt", "s1.txt"}));
    EXPECT_EQ(test::readAll(out + QStringLiteral("/s2.txt")), "secret two");

    // A prompt that always declines leaves s1.txt refused as PasswordSkipped, while the extraction
    // itself still succeeds and writes nothing.
    auto locked = openZip(bytes);
    locked->setPasswordPrompt([](const QString&) { return std::nullopt; });
    report = extractEntries(*locked, extractTo(dir.file(QStringLiteral("out2")), {"s1.txt"}));
    ASSERT_TRUE(report);
    EXPECT_TRUE(refused(*report, QStringLiteral("s1.txt"), RefusalReason::PasswordSkipped));
    EXPECT_TRUE(filesBelow(dir.file(QStringLiteral("out2"))).isEmpty());
}

}  // namespace
}  // namespace kv
