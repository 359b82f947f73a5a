// kvrtool commands of the search: search, reindex.

#include "cli/CliCommand.h"
#include "cli/CliOpen.h"
#include "search/IndexBuildJob.h"
#include "search/SearchEngine.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kv::cli {
namespace {

// Returns an empty string for any value outside the three places.
QString placeName(search::MatchPlace place) {
    switch (place) {
        case search::MatchPlace::Title:
            return QStringLiteral("title");
        case search::MatchPlace::Text:
            return QStringLiteral("text");
        case search::MatchPlace::Attachment:
            return QStringLiteral("attachment");
    }
    return {};
}

int searchCommand(const CliArgs& args) {
    const QString path = args.positional.at(0);
    const QString text = args.positional.at(1);
    // Search text made only of whitespace counts as empty.
    if (text.trimmed().isEmpty())
        return fail(path, QStringLiteral("the search text is empty"));
    search::SearchOptions options;
    options.titles = args.has(QStringLiteral("--titles"));
    options.texts = args.has(QStringLiteral("--texts"));
    options.attachments = args.has(QStringLiteral("--attachments"));
    // When none of --titles, --texts and --attachments is given, all three are searched.
    if (!options.searchesSomething())
        options.titles = options.texts = options.attachments = true;
    options.match = {args.has(QStringLiteral("--case")), args.has(QStringLiteral("--words"))};
    QList<qint64> roots;
    // --root may be given more than once; each value must parse as an ID, and an empty list means
    // the whole base.
    for (const QString& root : args.values.value(QStringLiteral("--root"))) {
        const auto id = parseId(root);
        if (!id)
            return fail(path, QStringLiteral("--root needs a node ID, not '%1'").arg(root));
        roots << *id;
    }
    options.wholeBase = roots.isEmpty();
    // -1 means no limit; 0 is allowed and makes the loop below print nothing.
    qint64 limit = -1;
    if (args.has(QStringLiteral("--limit"))) {
        bool ok = false;
        limit = args.value(QStringLiteral("--limit")).toLongLong(&ok);
        if (!ok || limit < 0)
            return fail(
                path,
                QStringLiteral("--limit needs a number of hits, not '%1'").arg(args.value(QStringLiteral("--limit"))));
    }

    KnowledgeBase kb;
    if (!openExisting(kb, path, args, OpenFor::Reading))
        return ExitFailure;
    search::SearchEngine engine(kb);
    if (Status started = engine.start(text, options, roots); !started)
        return fail(started.error());
    const bool json = args.has(QStringLiteral("--json"));
    QJsonArray found;
    qint64 printed = 0;
    // Fetches hits in batches until the limit is reached or the engine has no more; with --limit
    // 2500 the requests are 1000, 1000 and 500, and without a limit each asks for kHitsPerBatch.
    while (limit < 0 || printed < limit) {
        auto batch = engine.nextBatch(limit < 0 ? search::kHitsPerBatch : int(qMin<qint64>(limit - printed, 1000)));
        if (!batch)
            return fail(batch.error());
        for (const search::SearchHit& hit : *batch) {
            // Any icon other than Document is reported as a folder.
            const QString kind =
                hit.icon == search::HitIcon::Document ? QStringLiteral("note") : QStringLiteral("folder");
            // JSON hits are collected and printed once, as a compact array, after the loop; text
            // hits print tab-separated as they arrive. In JSON the ID is a string.
            if (json)
                found.append(QJsonObject{{QStringLiteral("id"), QString::number(hit.id)},
                                         {QStringLiteral("kind"), kind},
                                         {QStringLiteral("title"), hit.title},
                                         {QStringLiteral("match"), placeName(hit.place)}});
            else
                printOut(QStringLiteral("%1\t%2\t%3\t%4")
                             .arg(QString::number(hit.id), kind, printableText(hit.title), placeName(hit.place)));
            // Counts the hits actually received, so a batch smaller than requested keeps the loop
            // going while hasMore() is true.
            ++printed;
        }
        if (!engine.hasMore())
            break;
    }
    if (json)
        printOut(QString::fromUtf8(QJsonDocument(found).toJson(QJsonDocument::Compact)));
    return ExitOk;
}

int reindexCommand(const CliArgs& args) {
    const QString path = args.positional.at(0);
    KnowledgeBase kb;
    if (!openExisting(kb, path, args, OpenFor::Writing))
        return ExitFailure;
    if (Status built = search::rebuildSearchIndex(kb); !built)
        return fail(built.error());
    // The file is closed explicitly here, so a failed close also makes the exit status
    // ExitFailure.
    return kb.CloseKnowledgeBase() ? ExitOk : ExitFailure;
}

// --root and --limit take values and the rest are flags; FILE and TEXT are both required.
const CliRegistrar search{
    {QStringLiteral("search"),
     QStringLiteral("FILE TEXT [--titles] [--texts] [--attachments] [--case] [--words] [--root ID...] [--limit N] "
                    "[--json]"),
     QStringLiteral("Finds nodes by title, note text or attachment name (all three unless some are named); "
                    "prints ID, kind, title and where it matched. --root searches those branches only."),
     {QStringLiteral("--root"), QStringLiteral("--limit")},
     {QStringLiteral("--titles"), QStringLiteral("--texts"), QStringLiteral("--attachments"), QStringLiteral("--case"),
      QStringLiteral("--words"), QStringLiteral("--json")},
     2,
     2,
     searchCommand}};
const CliRegistrar reindex{{QStringLiteral("reindex"),
                            QStringLiteral("FILE"),
                            QStringLiteral("Builds the search index of the file again from its notes."),
                            {},
                            {},
                            1,
                            1,
                            reindexCommand}};

}  // namespace
}  // namespace kv::cli
