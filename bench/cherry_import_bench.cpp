// The import of a CherryTree file, as `kvrtool import-ctb` does it: writes a tree of N nodes
// (folders of 100 nodes; each node a few formatted runs, a link to another node with an anchor,
// a web link and an anchor; every 10th a picture, every 25th a table and a code box) as .ctb and
// as .ctd, imports each into a new knowledge base and prints nodes per second.
//
// Next to it, CherryTree's own time for the .ctb when it is installed: it is started
// under xvfb-run with the file and its command-line export to text (-t DIR -s -w), which opens
// the file, writes the text and quits; the run of a one-node file is the start-up reference, so
// the difference is the time to open (and walk) the big file.
//
//   bench_cherry_import [NODES]     NODES defaults to 10000

#include "exchange/cherry/CherryFixture.h"
#include "exchange/cherry/CherryImport.h"
#include "store/KnowledgeBase.h"
#include "support/NewFilePrompts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

using namespace kv;

namespace {

QList<test::CherryNode> bigTree(int total) {
    const QByteArray png = test::pngBytes(64, 48);
    QList<test::CherryNode> tops;
    qint64 id = 0;
    while (id < total) {
        test::CherryNode folder;
        folder.id = ++id;
        folder.name = QStringLiteral("Chapter %1").arg(folder.id);
        folder.run(QStringLiteral("Chapter introduction.\n"));
        for (int c = 0; c < 99 && id < total; ++c) {
            test::CherryNode node;
            node.id = ++id;
            node.name = QStringLiteral("Node %1").arg(node.id);
            node.run(QStringLiteral("Heading %1\n").arg(node.id), QStringLiteral("scale=\"h2\""));
            for (int p = 0; p < 4; ++p) {
                node.run(QStringLiteral("The knowledge base keeps notes, folders and attachments; "));
                node.run(QStringLiteral("important"), QStringLiteral("weight=\"heavy\""));
                node.run(QStringLiteral(" and "));
                node.run(QStringLiteral("emphasised"), QStringLiteral("style=\"italic\" foreground=\"#aa0000\""));
                node.run(QStringLiteral(" words, a "));
                node.run(QStringLiteral("web link"), QStringLiteral("link=\"webs https://example.org/%1\"").arg(p));
                node.run(QStringLiteral(" and a "));
                node.run(QStringLiteral("node link"),
                         QStringLiteral("link=\"node %1 mark\"").arg((node.id * 7919) % total + 1));
                node.run(QStringLiteral(".\n"));
            }
            test::CherryObject anchor;
            anchor.anchor = QStringLiteral("mark");
            node.object(anchor);
            if (node.id % 10 == 0) {
                test::CherryObject picture;
                picture.kind = test::CherryObject::Picture;
                picture.data = png;
                node.object(picture);
            }
            if (node.id % 25 == 0) {
                test::CherryObject table;
                table.kind = test::CherryObject::Table;
                for (int r = 0; r < 5; ++r)
                    table.rows << QStringList{QStringLiteral("a%1").arg(r), QStringLiteral("b%1").arg(r),
                                              QStringLiteral("c%1").arg(r)};
                node.object(table);
                test::CherryObject code;
                code.kind = test::CherryObject::CodeBox;
                code.syntax = QStringLiteral("cpp");
                code.code = QStringLiteral("int main() {\n    return 0;\n}");
                node.object(code);
            }
            node.run(QStringLiteral("\nThe end."));
            folder.children << node;
        }
        tops << folder;
    }
    return tops;
}

struct Timing {
    double wall = -1;  // seconds; -1 when the run failed or could not be made
    double cpu = -1;   // user + system seconds, -1 when not known
};

Timing importRun(const QString& source, const QString& kvr, int* made) {
    KnowledgeBase kb;
    if (!kb.OpenKnowledgeBase(kvr, test::newFilePrompts()).ok())
        return {};
    exchange::cherry::CherryImport import(kb);
    import.setNewNoteSettings({});
    QElapsedTimer clock;
    clock.start();
    const std::clock_t cpuStart = std::clock();
    auto result = import.importFile(source, RootNodeId, Placement::LastChild);
    Timing timing{clock.nsecsElapsed() / 1e9, double(std::clock() - cpuStart) / CLOCKS_PER_SEC};
    if (!result) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(result.error().message));
        return {};
    }
    *made = result->nodeCount;
    return timing;
}

// CherryTree's run on `file`: open, export to text, quit. GNU time, when present, gives the CPU
// time of the run (CherryTree and its X server): on a shared machine that is the steadier figure.
Timing cherryTreeRun(const QString& file, const QString& outDir) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    const QString cherry = QStandardPaths::findExecutable(QStringLiteral("cherrytree"));
    const QString timeout = QStandardPaths::findExecutable(QStringLiteral("timeout"));
    if (xvfb.isEmpty() || cherry.isEmpty() || timeout.isEmpty())
        return {};
    QDir().mkpath(outDir);
    QStringList args{QStringLiteral("-s"),
                     QStringLiteral("KILL"),
                     QStringLiteral("1800"),
                     xvfb,
                     QStringLiteral("-a"),
                     cherry,
                     file,
                     QStringLiteral("-t"),
                     outDir,
                     QStringLiteral("-s"),
                     QStringLiteral("-w")};
    QString program = timeout;
    const QString gnuTime = QStringLiteral("/usr/bin/time");
    if (QFileInfo(gnuTime).isExecutable()) {
        args = QStringList{QStringLiteral("-f"), QStringLiteral("KVTIME %U %S"), timeout} + args;
        program = gnuTime;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, args);
    if (!process.waitForFinished(1900 * 1000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    Timing timing;
    timing.wall = clock.nsecsElapsed() / 1e9;
    const QString output = QString::fromLocal8Bit(process.readAll());
    const qsizetype at = output.lastIndexOf(QLatin1String("KVTIME "));
    if (at >= 0) {
        const QStringList parts = output.mid(at + 7).section(QLatin1Char('\n'), 0, 0).split(QLatin1Char(' '));
        if (parts.size() == 2)
            timing.cpu = parts.at(0).toDouble() + parts.at(1).toDouble();
    }
    // The export proves the file was read: its text must be there.
    if (QDir(outDir).entryList(QDir::Files).isEmpty())
        return {};
    return timing;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const int total = argc > 1 ? std::max(2, std::atoi(argv[1])) : 10000;
    QTemporaryDir dir;
    const QList<test::CherryNode> tree = bigTree(total);
    const QString ctb = dir.filePath(QStringLiteral("big.ctb"));
    const QString ctd = dir.filePath(QStringLiteral("big.ctd"));
    if (!test::writeCherryDatabase(ctb, tree))
        return 1;
    QFile xml(ctd);
    if (!xml.open(QIODevice::WriteOnly) || xml.write(test::cherryXml(tree).toUtf8()) < 0)
        return 1;
    xml.close();
    std::printf("CherryTree file: %d nodes; .ctb %.1f MB, .ctd %.1f MB\n", total, QFileInfo(ctb).size() / 1e6,
                QFileInfo(ctd).size() / 1e6);

    // The first rich-text document of the process sets up the fonts; a one-node import takes
    // that cost out of the figures below.
    test::CherryNode one;
    one.id = 1;
    one.name = QStringLiteral("One");
    one.run(QStringLiteral("text"));
    const QString small = dir.filePath(QStringLiteral("one.ctb"));
    if (!test::writeCherryDatabase(small, {one}))
        return 1;
    int warmed = 0;
    std::printf("warm-up import of a 1-node file (font set-up): %.2f s\n",
                importRun(small, dir.filePath(QStringLiteral("one.kvr")), &warmed).wall);

    for (const QString& source : {ctb, ctd}) {
        int made = 0;
        const Timing timing =
            importRun(source, dir.filePath(QFileInfo(source).suffix() + QStringLiteral(".kvr")), &made);
        if (timing.wall < 0)
            return 1;
        std::printf("import %s: %.2f s (%.2f s CPU), %.0f source nodes/s (%d knowledge-base nodes made)\n",
                    qPrintable(QFileInfo(source).suffix()), timing.wall, timing.cpu, total / timing.wall, made);
        std::fflush(stdout);
    }

    const Timing startUp = cherryTreeRun(small, dir.filePath(QStringLiteral("out-one")));
    if (startUp.wall < 0) {
        std::printf("cherrytree: not installed or did not run; no comparison\n");
        return 0;
    }
    std::printf("cherrytree start, open a 1-node .ctb, export, quit: %.2f s (%.2f s CPU)\n", startUp.wall, startUp.cpu);
    std::fflush(stdout);
    const Timing big = cherryTreeRun(ctb, dir.filePath(QStringLiteral("out-ctb")));
    if (big.wall < 0) {
        std::printf("cherrytree ctb: failed or took over 30 minutes\n");
        return 0;
    }
    std::printf(
        "cherrytree ctb: %.2f s (%.2f s CPU) in all; beyond start-up %.2f s (%.2f s CPU) to open, walk and "
        "export the file to text\n",
        big.wall, big.cpu, big.wall - startUp.wall, big.cpu - startUp.cpu);
    return 0;
}
