// Attaching and extracting: one large file (default 1 GB) and a folder of 10,000 small files,
// each timed next to a plain `cp` of the same data in the same run (the ratio is the figure),
// and the listing of a folder of 10,000 attachments, which reads no content.
//
//   bench_attach [--mb N] [--files N] [--dir DIR]

#include "attachments/AttachStore.h"
#include "store/KnowledgeBase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

using namespace kv;

namespace {

double seconds(const QElapsedTimer& timer) {
    return timer.nsecsElapsed() / 1e9;
}

long peakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Data that does not compress: the disk and the store both see every byte.
void writeRandomFile(const QString& path, qint64 size, QRandomGenerator& random) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qint64 at = 0; at < size; at += block.size()) {
        const qint64 n = std::min<qint64>(block.size(), size - at);
        random.fillRange(reinterpret_cast<quint32*>(block.data()), int(block.size() / 4));
        file.write(block.constData(), n);
    }
}

// cp followed by sync of the copy: the store, too, flushes what it wrote to the disk.
double timedCopy(const QStringList& args) {
    QElapsedTimer timer;
    timer.start();
    QProcess cp;
    cp.start(QStringLiteral("cp"), args);
    cp.waitForFinished(-1);
    QProcess sync;
    sync.start(QStringLiteral("sync"), {});
    sync.waitForFinished(-1);
    return seconds(timer);
}

void line(const char* what, double mb, double ours, double plain) {
    std::printf("%-34s %8.1f MB/s   cp %8.1f MB/s   ratio %.2f\n", what, mb / ours, mb / plain, plain / ours);
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto option = [&](const char* name, qint64 fallback) {
        const qsizetype at = args.indexOf(QString::fromLatin1(name));
        return at >= 0 && at + 1 < args.size() ? args[at + 1].toLongLong() : fallback;
    };
    const qint64 megabytes = option("--mb", 1024);
    const int fileCount = int(option("--files", 10000));
    const qsizetype dirAt = args.indexOf(QStringLiteral("--dir"));
    QTemporaryDir temp(dirAt >= 0 && dirAt + 1 < args.size()
                           ? args[dirAt + 1] + QStringLiteral("/attach_bench-XXXXXX")
                           : QDir::tempPath() + QStringLiteral("/attach_bench-XXXXXX"));
    const QString root = temp.path();
    QRandomGenerator random(42);

    KnowledgeBase kb;
    OpenPrompts prompts;
    prompts.askNewPassword = [](const QString&) { return std::optional<NewPassword>(NewPassword{}); };
    if (!kb.OpenKnowledgeBase(root + QStringLiteral("/bench.kvr"), prompts))
        qFatal("cannot create the knowledge base");
    (void)kb.database().run("INSERT INTO NODE (ParentID, Idx, TYP, NAME) VALUES (0, 0, 1, 'bench')");
    const AttachId note = kb.database().lastInsertId();
    AttachStore store(kb);

    // One large file.
    const qint64 size = megabytes * 1024 * 1024;
    const double mb = size / 1048576.0;
    const QString big = root + QStringLiteral("/big.bin");
    writeRandomFile(big, size, random);
    const double cpBig = timedCopy({big, root + QStringLiteral("/big-copy.bin")});
    QFile::remove(root + QStringLiteral("/big-copy.bin"));
    QElapsedTimer timer;
    timer.start();
    auto id = store.AttachFile(note, 0, big);
    const double attachBig = seconds(timer);
    if (!id)
        qFatal("attach failed: %s", qPrintable(id.error().message));
    QFile::remove(big);
    timer.restart();
    if (!store.SaveAttachToFile(*id, false, big))
        qFatal("extract failed");
    ::sync();
    const double extractBig = seconds(timer);
    std::printf("large file: %lld MB\n", megabytes);
    line("  attach", mb, attachBig, cpBig);
    line("  extract", mb, extractBig, cpBig);
    QFile::remove(big);
    (void)store.DeleteAttachTree(note, *id);

    // A folder of small files (1 to 8 KB).
    const QString folder = root + QStringLiteral("/small");
    QDir().mkpath(folder);
    qint64 smallBytes = 0;
    for (int i = 0; i < fileCount; ++i) {
        const qint64 n = 1024 + random.bounded(7 * 1024);
        writeRandomFile(folder + QStringLiteral("/file%1.dat").arg(i, 5, 10, QLatin1Char('0')), n, random);
        smallBytes += n;
    }
    const double smallMb = smallBytes / 1048576.0;
    const double cpSmall = timedCopy({QStringLiteral("-r"), folder, root + QStringLiteral("/small-copy")});
    timer.restart();
    ImportResult imported = store.ImportPaths(note, 0, {folder});
    const double attachSmall = seconds(timer);
    if (!imported.status)
        qFatal("import failed: %s", qPrintable(imported.status.error().message));
    timer.restart();
    if (!store.SaveAttachmentsToFolder(imported.ids, root + QStringLiteral("/small-out")))
        qFatal("extract failed");
    ::sync();
    const double extractSmall = seconds(timer);
    std::printf("folder of %d small files: %.1f MB\n", fileCount, smallMb);
    line("  attach", smallMb, attachSmall, cpSmall);
    line("  extract", smallMb, extractSmall, cpSmall);

    // Listing reads the owner rows only; content lives in other rows.
    timer.restart();
    auto records = store.ListAttachRecords(note, imported.ids.value(0));
    qint64 listed = 0;
    for (const auto& item : records.valueOr({}))
        listed += item.second.size;
    std::printf("listing %lld attachments with their records: %.1f ms\n", qint64(records.valueOr({}).size()),
                seconds(timer) * 1000);
    timer.restart();
    auto children = store.ListAttachChildren(note, imported.ids.value(0));
    for (AttachId child : children.valueOr({}))
        (void)store.GetAttach(child);
    std::printf("the same through ListAttachChildren + GetAttach each: %.1f ms\n", seconds(timer) * 1000);
    std::printf("peak memory: %ld MB\n", peakRssMb());
    return listed == smallBytes ? 0 : 1;
}
