// kvrtool import-ctb: a CherryTree file (.ctb, .ctd, or .ctz/.ctx when libarchive can open it)
// into a knowledge base.

#include "cli/CliCommand.h"
#include "cli/CliOpen.h"
#include "exchange/cherry/CherryImport.h"

namespace kv::cli {
namespace {

// FILE is the first positional and the CherryTree source the second. --target and --place are
// checked before FILE is opened, so a bad option fails without touching the knowledge base.
int importCherryTreeCommand(const CliArgs& args) {
    const QString path = args.positional.at(0);
    // Without --target the import goes under the root. With it, parseId returns nullopt for text
    // that is not a decimal id, and the next check reports it.
    std::optional<qint64> target = RootNodeId;
    if (args.has(QStringLiteral("--target")))
        target = parseId(args.value(QStringLiteral("--target")));
    if (!target)
        return fail(path,
                    QStringLiteral("--target needs a node ID, not '%1'").arg(args.value(QStringLiteral("--target"))));
    static const QHash<QString, Placement> places{{QStringLiteral("before"), Placement::Before},
                                                  {QStringLiteral("after"), Placement::After},
                                                  {QStringLiteral("first"), Placement::FirstChild},
                                                  {QStringLiteral("last"), Placement::LastChild}};
    // CliArgs::value returns the fallback for an absent or empty option, so the default is "last":
    // the new nodes become the target's last children.
    const QString place = args.value(QStringLiteral("--place"), QStringLiteral("last"));
    if (!places.contains(place))
        return fail(path, QStringLiteral("--place is before, after, first or last, not '%1'").arg(place));
    KnowledgeBase kb;
    // Writing also refuses a read-only knowledge base. openExisting has already printed the cause,
    // so only the exit code is returned here.
    if (!openExisting(kb, path, args, OpenFor::Writing))
        return ExitFailure;
    exchange::cherry::CherryImport import(kb);
    auto imported = import.importFile(args.positional.at(1), *target, places.value(place));
    if (!imported)
        return fail(path, imported.error().message);
    // Only the number of nodes made goes to stdout, so a script can read it alone.
    printOut(QString::number(imported->nodeCount));
    return ExitOk;
}

// Exactly two positionals (FILE and the source), and only --target and --place are listed as value
// options; no flag options are listed.
const CliRegistrar importCtb{
    {QStringLiteral("import-ctb"),
     QStringLiteral("FILE SRC.ctb|SRC.ctd [--target ID] [--place before|after|first|last]"),
     QStringLiteral("Imports a CherryTree file at the target; prints the number of nodes made."),
     {QStringLiteral("--target"), QStringLiteral("--place")},
     {},
     2,
     2,
     importCherryTreeCommand}};

}  // namespace
}  // namespace kv::cli
