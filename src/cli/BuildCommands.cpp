// kvrtool build-kvr: a knowledge base made from a folder of pages, as the shipped help and
// examples are made at build time.

#include "cli/CliCommand.h"
#include "exchange/PageFolderReader.h"
#include "store/DayCount.h"
#include "store/KnowledgeBase.h"
#include "tree/DirectoryImport.h"
#include "tree/NodeStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kv::cli {
namespace {

// The settings of new notes fixed, so that the same pages give the same notes on every machine.
editor::NewNoteSettings fixedNoteSettings() {
    editor::NewNoteSettings settings;
    settings.fontSize = 11;
    return settings;
}

// The first note in display order, depth first; nullopt when the file holds none.
Result<std::optional<qint64>> firstNote(NodeStore& store, qint64 parentId) {
    auto children = store.children(parentId);
    if (!children)
        return children.error();
    for (const NodeRecord& node : *children) {
        if (node.kind == NodeKind::Document)
            return std::optional<qint64>(node.id);
        auto below = firstNote(store, node.id);
        if (!below || *below)
            return below;
    }
    return std::optional<qint64>();
}

int buildKvrCommand(const CliArgs& args) {
    const QString source = args.positional.at(0);
    const QString path = args.positional.at(1);
    if (!QFileInfo(source).isDir())
        return fail(source, QStringLiteral("not a folder"));
    // Built beside the destination and put in its place only when complete, so that a failed
    // build never leaves half a file where the program looks for it.
    const QFileInfo out(path);
    const QString partial = out.absolutePath() + QStringLiteral("/.") + out.fileName() + QStringLiteral(".partial.kvr");
    QFile::remove(partial);
    {
        KnowledgeBase kb;
        OpenPrompts prompts;
        prompts.askNewPassword = [](const QString&) { return std::optional<NewPassword>(NewPassword{}); };
        if (Status created = kb.OpenKnowledgeBase(partial, prompts); !created)
            return fail(created.error());
        // A failed build leaves nothing behind.
        const auto failBuild = [&](const QString& cause) {
            static_cast<void>(kb.CloseKnowledgeBase());  // the build failed already; its cause is the one to show
            QFile::remove(partial);
            return fail(source, cause);
        };
        exchange::PageFolderReader reader(source, fixedNoteSettings());
        DirectoryImport import(kb);
        reader.attachTo(import);
        import.setKeepIds(true);
        import.setContentsOnly(true);
        // A build date from the environment makes the file the same on every build.
        bool dated = false;
        const qint64 epoch = qEnvironmentVariable("SOURCE_DATE_EPOCH").toLongLong(&dated);
        if (dated)
            import.setTime(toDayCount(QDateTime::fromSecsSinceEpoch(epoch, Qt::UTC).toLocalTime()));
        auto built = import.run(source, RootNodeId, Placement::LastChild);
        if (!built)
            return failBuild(built.error().message);
        // The file opens at its first note, the start page.
        NodeStore store(kb);
        auto first = firstNote(store, RootNodeId);
        if (!first)
            return failBuild(first.error().message);
        if (*first) {
            if (Status focused = kb.WriteInfo(QStringLiteral("FocusID"), QString::number(**first)); !focused)
                return failBuild(focused.error().message);
        }
        if (Status closed = kb.CloseKnowledgeBase(); !closed) {
            QFile::remove(partial);
            return fail(closed.error());
        }
        printOut(QString::number(built->nodeCount));
    }
    QFile::remove(path);
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        return fail(path, QStringLiteral("cannot write the file"));
    }
    return ExitOk;
}

const CliRegistrar buildKvr{{QStringLiteral("build-kvr"),
                             QStringLiteral("DIR OUT.kvr"),
                             QStringLiteral("Makes a new knowledge base from a folder of pages (Markdown, HTML, text) "
                                            "with the IDs their front matter asks for; replaces OUT.kvr."),
                             {},
                             {},
                             2,
                             2,
                             buildKvrCommand}};

}  // namespace
}  // namespace kv::cli
