// Creates knowledge bases of 1,000 and 100,000 nodes in a realistic tree (folders 3 to 5 levels
// deep, notes of a few KB) and prints the time to create each, the time to open it and list the
// top level, and the peak memory of that open (measured in a fresh child process).
//
//   bench_open [--keep DIR]      run the whole benchmark
//   bench_open --open FILE       (child) open FILE, list the top level, print figures

#include "store/DayCount.h"
#include "store/KnowledgeBase.h"
#include "store/SqliteTransaction.h"
#include "support/StoreAccess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <deque>

using namespace kv;

namespace {

long peakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

QString noteText(QRandomGenerator& random) {
    static const QStringList words =
        QStringLiteral(
            "the knowledge base keeps notes folders attachments and links between them so that nothing is lost "
            "meeting project budget plan review draft idea reference chapter summary question answer")
            .split(u' ');
    QString text;
    const int length = 1500 + int(random.bounded(3500));
    while (text.size() < length) {
        text += words.at(int(random.bounded(words.size())));
        text += random.bounded(12) == 0 ? QStringLiteral(".\n") : QStringLiteral(" ");
    }
    return text;
}

// Breadth-first: every folder above level 4 gets 8 folders and 24 notes, a folder on the last
// level (random 3 to 5) gets 40 notes, until `total` nodes exist.
bool createKnowledgeBase(const QString& path, int total) {
    KnowledgeBase kb;
    OpenPrompts prompts;
    prompts.askNewPassword = [](const QString&) { return std::optional<NewPassword>(NewPassword{}); };
    if (!kb.OpenKnowledgeBase(path, prompts))
        return false;
    SqliteDatabase& db = kv::test::database(kb);
    QRandomGenerator random(42);
    auto insert = db.prepare(
        "INSERT INTO NODE (ParentID, Idx, TYP, Expanded, NAME, Icon, DateTime, CurrentFolder, TXT)"
        " VALUES (?1, ?2, ?3, 0, ?4, -1, ?5, 0, ?6)");
    if (!insert)
        return false;
    struct Folder {
        qint64 id;
        int level;
        int lastLevel;
    };
    std::deque<Folder> folders{{0, 0, 5}};
    int created = 0;
    SqliteTransaction transaction(db);
    const double now = nowDayCount();
    while (!folders.empty() && created < total) {
        const Folder folder = folders.front();
        folders.pop_front();
        const bool leaf = folder.level >= folder.lastLevel;
        const int subfolders = folder.level == 0 ? 10 : leaf ? 0 : 8;
        const int notes = folder.level == 0 ? 0 : leaf ? 40 : 24;
        for (int i = 0; i < subfolders + notes && created < total; ++i, ++created) {
            const bool isFolder = i < subfolders;
            insert->reset();
            insert->bind(1, folder.id).bind(2, i).bind(3, isFolder ? 0 : 1);
            insert->bind(4, (isFolder ? QStringLiteral("Folder %1") : QStringLiteral("Note %1")).arg(created));
            insert->bind(5, now);
            if (isFolder)
                insert->bindNull(6);
            else
                insert->bindBlob(6, noteText(random).toUtf8());
            if (!insert->run())
                return false;
            if (isFolder)
                folders.push_back({db.lastInsertId(), folder.level + 1,
                                   folder.level == 0 ? 3 + int(random.bounded(3)) : folder.lastLevel});
        }
    }
    return transaction.commit().ok() && kb.CloseKnowledgeBase().ok();
}

int openChild(const QString& path) {
    QElapsedTimer timer;
    timer.start();
    KnowledgeBase kb;
    if (!kb.OpenKnowledgeBase(path, {}))
        return 1;
    auto top = kv::test::database(kb).prepare("SELECT ID, NAME, TYP FROM NODE WHERE ParentID = 0 ORDER BY Idx");
    int rows = 0;
    while (top && top->step().valueOr(false))
        ++rows;
    const double ms = timer.nsecsElapsed() / 1e6;
    std::printf("%.2f %ld %d\n", ms, peakRssKb(), rows);
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--open"))
        return openChild(args[2]);

    QTemporaryDir temp;
    QString dir = temp.path();
    if (args.size() == 3 && args[1] == QLatin1String("--keep"))
        dir = args[2];
    std::printf("%-10s %12s %12s %14s %16s %10s\n", "nodes", "create s", "file MB", "open+top ms", "open peak RSS MB",
                "top rows");
    for (int total : {1000, 100000}) {
        const QString path = dir + QStringLiteral("/bench-%1.kvr").arg(total);
        QFile::remove(path);
        QElapsedTimer timer;
        timer.start();
        if (!createKnowledgeBase(path, total)) {
            std::fprintf(stderr, "creating %s failed\n", qPrintable(path));
            return 1;
        }
        const double createSeconds = timer.nsecsElapsed() / 1e9;
        // The best of five opens, each in a fresh process, so that peak memory is the open's own.
        double bestMs = 1e300;
        long rssKb = 0;
        int rows = 0;
        for (int i = 0; i < 5; ++i) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--open"), path});
            child.waitForFinished(-1);
            const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
            if (parts.size() != 3) {
                std::fprintf(stderr, "open of %s failed\n", qPrintable(path));
                return 1;
            }
            bestMs = std::min(bestMs, parts[0].toDouble());
            rssKb = parts[1].toLong();
            rows = parts[2].toInt();
        }
        std::printf("%-10d %12.2f %12.2f %14.2f %16.1f %10d\n", total, createSeconds, QFile(path).size() / 1048576.0,
                    bestMs, rssKb / 1024.0, rows);
    }
    return 0;
}
