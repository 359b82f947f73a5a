// The directory import at scale: builds a folder of 100,000 files on disk (100 folders of 1,000
// empty .txt files, plus a few that are skipped), imports it into a new knowledge base in one
// transaction, and prints the time and the rate. Then lists the whole tree in display order, as
// `kvrtool tree` does, and prints that time too.
//
//   bench_tree [FILES]     FILES defaults to 100000

#include "common/HeadlessGui.h"
#include "store/KnowledgeBase.h"
#include "tree/DirectoryImport.h"
#include "tree/NodeStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using namespace kv;

int main(int argc, char** argv) {
    const auto app = makeHeadlessGuiApplication(argc, argv, PlatformChoice::UnlessSet);
    const int files = argc > 1 ? std::max(1000, QString::fromLatin1(argv[1]).toInt()) : 100000;
    const int perFolder = 1000;
    QTemporaryDir work;
    const QString source = work.filePath(QStringLiteral("source"));

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < files; ++i) {
        const QString folder = source + QStringLiteral("/folder%1").arg(i / perFolder, 3, 10, QLatin1Char('0'));
        if (i % perFolder == 0) {
            QDir().mkpath(folder);
            QFile(folder + QStringLiteral("/skipped.bin")).open(QIODevice::WriteOnly);
        }
        QFile(folder + QStringLiteral("/note%1.txt").arg(i, 6, 10, QLatin1Char('0'))).open(QIODevice::WriteOnly);
    }
    std::printf("tree bench: %d files in %d folders written in %.1f s\n", files, (files + perFolder - 1) / perFolder,
                timer.elapsed() / 1000.0);

    KnowledgeBase kb;
    OpenPrompts prompts;
    prompts.askNewPassword = [](const QString&) { return std::optional<NewPassword>(NewPassword{}); };
    if (Status opened = kb.OpenKnowledgeBase(work.filePath(QStringLiteral("import.kvr")), prompts); !opened) {
        std::fprintf(stderr, "cannot create the file: %s\n", qPrintable(opened.error().message));
        return 1;
    }

    timer.restart();
    DirectoryImport import(kb);
    auto result = import.run(source, RootNodeId, Placement::LastChild);
    const double importSeconds = timer.elapsed() / 1000.0;
    if (!result) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(result.error().message));
        return 1;
    }
    std::printf("import-dir: %d nodes in %.2f s (%.0f nodes/s), file %.1f MB\n", result->nodeCount, importSeconds,
                result->nodeCount / importSeconds, kb.fileSize() / 1048576.0);

    // The whole tree in display order, one level read at a time.
    timer.restart();
    NodeStore store(kb);
    qint64 listed = 0;
    std::vector<qint64> pending{RootNodeId};
    while (!pending.empty()) {
        const qint64 parent = pending.back();
        pending.pop_back();
        for (const NodeRecord& node : store.children(parent).valueOr({})) {
            ++listed;
            if (node.hasChildren)
                pending.push_back(node.id);
        }
    }
    std::printf("tree listing: %lld nodes in %.2f s\n", listed, timer.elapsed() / 1000.0);
    return kb.CloseKnowledgeBase().ok() ? 0 : 1;
}
