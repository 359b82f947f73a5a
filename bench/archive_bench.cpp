// The ZIP viewer's work on large archives, next to the unzip program in the same run: listing
// an archive of many entries (open + the root folder's rows), and extracting a large archive
// with the safe extraction. Prints seconds for each.
//
//   bench_archive [ENTRIES [MEGABYTES]]     defaults: 100000 entries, 1024 MB

#include "archive/ArchiveExtract.h"
#include "archive/ZipArchive.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

using namespace kv;

namespace {

// Turns the timer's nanoseconds into seconds, the unit every figure of this bench is printed in.
double seconds(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e9;
}

// True only when the file opens and every byte is written, so a short write counts as a failure.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Runs unzip with the arguments; its seconds, or -1 when it is missing or fails.
double timeUnzip(const QStringList& arguments) {
    // An empty path means no unzip is on PATH; the caller then prints -1 in its place.
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (unzip.isEmpty())
        return -1;
    QProcess process;
    // Discarding unzip's standard output keeps the listing of `unzip -l` from piling up in this
    // process.
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    // The timer starts before the process does, so the figure includes unzip's start-up, as the
    // listing and extraction figures of this program include opening the archive.
    timer.start();
    process.start(unzip, arguments);
    // Waits with no time limit; a non-zero exit code is reported as -1 like a missing program.
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return -1;
    return seconds(timer);
}

// Builds the whole archive in memory; any entry that cannot be added, or a failed serialisation,
// gives an empty array.
QByteArray makeArchive(int entries, qint64 bytesEach, QRandomGenerator& random) {
    auto zip = ZipArchive::open({});
    // Text-like content: repeated words with random ones among them, compressing about 1:4.
    QByteArray block;
    // Grows the block to at least `bytesEach` bytes, then cuts it to exactly that size; with 100
    // bytes, two or three phrases are joined and the tail is dropped.
    while (block.size() < bytesEach)
        block += "entry data with some words " + QByteArray::number(random.generate() % 100000) + ' ';
    block.truncate(bytesEach);
    for (int i = 0; i < entries; ++i) {
        // `i % 100` spreads the entries over 100 folders; entry 1234 becomes
        // folder34/file1234.txt, so the root shows the folders rather than every entry.
        const QString name = QStringLiteral("folder%1/file%2.txt").arg(i % 100).arg(i);
        // Puts a number distinct for each entry at the start of the block, so no two entries have
        // the same content.
        block.replace(0, 8, QByteArray::number(100000000 + i));
        if (!(*zip)->addBytes(name, block))
            return {};
    }
    Result<QByteArray> bytes = (*zip)->toBytes();
    return bytes ? *bytes : QByteArray();
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int entries = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const qint64 megabytes = argc > 2 ? QString::fromLocal8Bit(argv[2]).toLongLong() : 1024;
    QTemporaryDir dir;
    // A fixed seed makes both archives the same from run to run.
    QRandomGenerator random(7);

    // Listing.
    QElapsedTimer timer;
    timer.start();
    const QByteArray many = makeArchive(entries, 100, random);
    std::printf("made %d entries: %.2f MB in %.2f s\n", entries, double(many.size()) / 1e6, seconds(timer));
    const QString manyPath = dir.filePath(QStringLiteral("many.zip"));
    writeFile(manyPath, many);
    timer.restart();
    // The listing time covers opening from the in-memory bytes and building the root folder's rows
    // (the empty folder path).
    auto listed = ZipArchive::open(many);
    // -1 rows marks an archive that would not open.
    const int rows = listed ? int(folderRows(*(*listed)->entries(), {}).size()) : -1;
    std::printf("list %d entries (root: %d rows): %.3f s; unzip -l: %.3f s\n", entries, rows, seconds(timer),
                timeUnzip({QStringLiteral("-l"), manyPath}));

    // Extraction.
    const int files = 64;
    timer.restart();
    // The megabytes are split evenly over 64 entries; the default 1024 MB gives 16 MiB each.
    const QByteArray large = makeArchive(files, megabytes * 1024 * 1024 / files, random);
    std::printf("made %lld MB in %d files: %.2f MB archive in %.2f s\n", megabytes, files, double(large.size()) / 1e6,
                seconds(timer));
    const QString largePath = dir.filePath(QStringLiteral("large.zip"));
    writeFile(largePath, large);
    auto archive = ZipArchive::open(large);
    if (!archive)
        return 1;
    ExtractRequest request;
    const Result<QList<ArchiveEntry>> inArchive = (*archive)->entries();
    // Selects every entry, so the extraction writes the whole archive.
    for (const ArchiveEntry& entry : *inArchive)
        request.selected << entry.name;
    request.targetFolder = dir.filePath(QStringLiteral("ours"));
    timer.restart();
    Result<ExtractReport> report = extractEntries(**archive, request);
    const double ours = seconds(timer);
    // unzip extracts into its own folder beside ours, so the two extractions do not overwrite each
    // other's files.
    std::printf("extract %lld MB: %.2f s (%lld files written%s); unzip: %.2f s\n", megabytes, ours,
                report ? qint64(report->written.size()) : 0LL,
                report ? "" : qPrintable(QStringLiteral(", failed: ") + report.error().message),
                timeUnzip({QStringLiteral("-q"), QStringLiteral("-o"), largePath, QStringLiteral("-d"),
                           dir.filePath(QStringLiteral("unzip"))}));
    return 0;
}
