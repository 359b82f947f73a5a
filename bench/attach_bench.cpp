// Attaching and extracting: one large file (default 1 GB) and a folder of 10,000 small files,
// each timed next to a plain `cp` of the same data in the same run (the ratio is the figure),
// and the listing of a folder of 10,000 attachments, which reads no content.
//
// Both for a plain knowledge base and one encrypted with AES-256.
//
//   bench_attach [--mb N] [--files N] [--dir DIR] [--page-size BYTES] [--plain-only]

#include "attachments/AttachStore.h"
#include "store/EncryptionHeader.h"
#include "store/KnowledgeBase.h"
#include "support/StoreAccess.h"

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

struct Setup {
    QString root;
    qint64 megabytes = 0;
    int fileCount = 0;
    QString big;     // the large file
    QString folder;  // the folder of small files
    qint64 smallBytes = 0;
};

// Attaches and extracts the large file and the folder in a knowledge base encrypted with
// `cipher` (-1: none), each next to cp of the same data timed just before it.
bool runVariant(const Setup& setup, const char* name, int cipher, bool listing) {
    const QString file = setup.root + QStringLiteral("/bench-%1.kvr").arg(QLatin1String(name));
    KnowledgeBase kb;
    OpenPrompts prompts;
    prompts.askNewPassword = [cipher](const QString&) {
        return std::optional<NewPassword>(
            NewPassword{cipher < 0 ? QString() : QStringLiteral("bench password"), cipher < 0 ? 1 : cipher});
    };
    if (!kb.OpenKnowledgeBase(file, prompts))
        qFatal("cannot create the knowledge base");
    (void)kv::test::database(kb).run("INSERT INTO NODE (ParentID, Idx, TYP, NAME) VALUES (0, 0, 1, 'bench')");
    const AttachId note = kv::test::database(kb).lastInsertId();
    AttachStore store(kb);

    const double mb = setup.megabytes;
    const QString extracted = setup.root + QStringLiteral("/big-out.bin");
    const double cpBig = timedCopy({setup.big, setup.root + QStringLiteral("/big-copy.bin")});
    QFile::remove(setup.root + QStringLiteral("/big-copy.bin"));
    QElapsedTimer timer;
    timer.start();
    auto id = store.AttachFile(note, 0, setup.big);
    const double attachBig = seconds(timer);
    if (!id)
        qFatal("attach failed: %s", qPrintable(id.error().message));
    timer.restart();
    if (!store.SaveAttachToFile(*id, extracted, false))
        qFatal("extract failed");
    ::sync();
    const double extractBig = seconds(timer);
    std::printf("%s, large file: %lld MB\n", name, setup.megabytes);
    line("  attach", mb, attachBig, cpBig);
    line("  extract", mb, extractBig, cpBig);
    QFile::remove(extracted);
    (void)store.DeleteAttachTree(note, *id);

    const double smallMb = setup.smallBytes / 1048576.0;
    const QString copy = setup.root + QStringLiteral("/small-copy");
    const QString out = setup.root + QStringLiteral("/small-out");
    const double cpSmall = timedCopy({QStringLiteral("-r"), setup.folder, copy});
    QDir(copy).removeRecursively();
    timer.restart();
    ImportResult imported = store.ImportPaths(note, 0, {setup.folder});
    const double attachSmall = seconds(timer);
    if (!imported.status)
        qFatal("import failed: %s", qPrintable(imported.status.error().message));
    timer.restart();
    if (!store.SaveAttachmentsToFolder(imported.ids, out))
        qFatal("extract failed");
    ::sync();
    const double extractSmall = seconds(timer);
    QDir(out).removeRecursively();
    std::printf("%s, folder of %d small files: %.1f MB\n", name, setup.fileCount, smallMb);
    line("  attach", smallMb, attachSmall, cpSmall);
    line("  extract", smallMb, extractSmall, cpSmall);

    bool ok = true;
    if (listing) {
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
        ok = listed == setup.smallBytes;
    }
    (void)kb.CloseKnowledgeBase();
    QFile::remove(file);
    return ok;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto option = [&](const char* name, qint64 fallback) {
        const qsizetype at = args.indexOf(QString::fromLatin1(name));
        return at >= 0 && at + 1 < args.size() ? args[at + 1].toLongLong() : fallback;
    };
    Setup setup;
    setup.megabytes = option("--mb", 1024);
    setup.fileCount = int(option("--files", 10000));
    if (const int pageSize = int(option("--page-size", 0)); pageSize > 0)
        crypto::setNewFilePageSizeForBench(pageSize);
    const qsizetype dirAt = args.indexOf(QStringLiteral("--dir"));
    QTemporaryDir temp(dirAt >= 0 && dirAt + 1 < args.size()
                           ? args[dirAt + 1] + QStringLiteral("/attach_bench-XXXXXX")
                           : QDir::tempPath() + QStringLiteral("/attach_bench-XXXXXX"));
    setup.root = temp.path();
    QRandomGenerator random(42);

    setup.big = setup.root + QStringLiteral("/big.bin");
    writeRandomFile(setup.big, setup.megabytes * 1024 * 1024, random);
    // A folder of small files (1 to 8 KB).
    setup.folder = setup.root + QStringLiteral("/small");
    QDir().mkpath(setup.folder);
    for (int i = 0; i < setup.fileCount; ++i) {
        const qint64 n = 1024 + random.bounded(7 * 1024);
        writeRandomFile(setup.folder + QStringLiteral("/file%1.dat").arg(i, 5, 10, QLatin1Char('0')), n, random);
        setup.smallBytes += n;
    }
    ::sync();
    std::printf("page size of new files: %d; ratio: our speed / the speed of cp (+ sync) just before\n",
                crypto::newFilePageSize());
    bool ok = runVariant(setup, "plain", -1, true);
    if (!args.contains(QStringLiteral("--plain-only")))
        ok = runVariant(setup, "aes256", 1, false) && ok;
    std::printf("peak memory: %ld MB\n", peakRssMb());
    return ok ? 0 : 1;
}
