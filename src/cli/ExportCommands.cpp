// kvrtool commands that write parts of a knowledge base out: export-note, export-html, export-chm.

#include "cli/CliCommand.h"
#include "cli/CliOpen.h"
#include "editor/note/NoteText.h"
#include "exchange/ChmExport.h"
#include "exchange/HtmlSite.h"
#include "exchange/NoteExport.h"
#include "store/Progress.h"
#include "tree/NodeStore.h"

#include <QFileInfo>

namespace kv::cli {
namespace {

// The node ids after FILE and OUT; none means the whole tree. Prints the problem on failure.
std::optional<QList<qint64>> exportIds(const CliArgs& args, const QString& path) {
    // Ids start at the third positional. With none, only RootNodeId is exported, so "export-html
    // f.kvr out.html" writes the whole tree.
    QList<qint64> ids;
    for (qsizetype i = 2; i < args.positional.size(); ++i) {
        const auto id = parseId(args.positional.at(i));
        if (!id) {
            fail(path, QStringLiteral("'%1' is not a node ID").arg(args.positional.at(i)));
            return std::nullopt;
        }
        ids.append(*id);
    }
    if (ids.isEmpty())
        ids.append(RootNodeId);
    return ids;
}

// Failures for single notes go to stderr one per line. The name goes through printableText so it
// cannot break the line; the detail is printed as it is.
void printFailures(const QList<exchange::NodeFailure>& failures) {
    for (const exchange::NodeFailure& failure : failures)
        printErr(QStringLiteral("kvrtool: note %1 (%2): %3")
                     .arg(failure.nodeId)
                     .arg(printableText(failure.name), failure.detail));
}

// The order of checks is id, output extension, open, node lookup, node kind, then note text. Each
// failure returns before any file is written.
int exportNoteCommand(const CliArgs& args) {
    const QString path = args.positional.at(0);
    const auto id = parseId(args.positional.at(1));
    if (!id)
        return fail(path, QStringLiteral("'%1' is not a node ID").arg(args.positional.at(1)));
    const QString out = args.positional.at(2);
    // The format comes from OUT's extension and is checked before FILE is opened, so a bad name
    // costs no password.
    const auto format = exchange::noteFileFormatForPath(out);
    if (!format)
        return fail(out, QStringLiteral("the file name must end in .html, .htm, .mht, .rtf, .txt, .rvf or .pdf"));
    KnowledgeBase kb;
    if (!openExisting(kb, path, args, OpenFor::Reading))
        return ExitFailure;
    auto node = NodeStore(kb).node(*id);
    if (!node)
        return fail(path, node.error().message);
    // Only NodeKind::Document nodes can be saved as a note file.
    if (node->kind != NodeKind::Document)
        return fail(path, QStringLiteral("node %1 is not a note").arg(*id));
    auto blob = editor::ReadNoteText(kb, *id);
    if (!blob)
        return fail(path, blob.error().message);
    exchange::NoteExportSource source;
    // An empty blob leaves source.note at its default, so an empty note is still written with its
    // title.
    if (!blob->isEmpty()) {
        auto note = editor::LoadNoteDocument(*blob);
        if (!note)
            return fail(path, note.error().message);
        source.note = std::move(*note);
    }
    // Holds the address of the local kb, which outlives the writeNoteFile call below.
    source.knowledgeBase = &kb;
    source.noteId = *id;
    source.title = node->name;
    if (Status written = exchange::writeNoteFile(source, out, *format); !written)
        return fail(out, written.error().message);
    return ExitOk;
}

int exportHtmlCommand(const CliArgs& args) {
    const QString path = args.positional.at(0);
    const QString out = args.positional.at(1);
    const auto ids = exportIds(args, path);
    if (!ids)
        return ExitFailure;
    KnowledgeBase kb;
    if (!openExisting(kb, path, args, OpenFor::Reading))
        return ExitFailure;
    exchange::HtmlSiteRequest request;
    // The absolute path makes the target independent of the working directory inside the export.
    request.targetPath = QFileInfo(out).absoluteFilePath();
    // An absent or empty --title falls back to OUT's name without its last suffix:
    // "site/index.html" gives "index".
    request.title = args.value(QStringLiteral("--title"), QFileInfo(out).completeBaseName());
    request.exportList = *ids;
    auto report = exchange::exportHtmlSite(kb, request, noProgress());
    if (!report)
        return fail(report.error().path.isEmpty() ? out : report.error().path, report.error().message);
    printFailures(report->failures);
    printOut(QStringLiteral("%1 pages, %2 attachments").arg(report->pages).arg(report->attachments));
    // Notes that failed do not stop the site, but they make the exit code 1 after the counts are
    // printed.
    return report->failures.isEmpty() ? ExitOk : ExitFailure;
}

int exportChmCommand(const CliArgs& args) {
    const QString path = args.positional.at(0);
    const QString out = args.positional.at(1);
    const auto ids = exportIds(args, path);
    if (!ids)
        return ExitFailure;
    exchange::ChmRequest request;
    if (args.has(QStringLiteral("--lcid"))) {
        bool ok = false;
        // Base 0 accepts decimal, 0x hex and leading-zero octal: "1033" gives 1033 and "0x0419"
        // gives 1049. Only 1 to 0xffff passes.
        request.lcid = args.value(QStringLiteral("--lcid")).toInt(&ok, 0);
        if (!ok || request.lcid <= 0 || request.lcid > 0xffff)
            return fail(path, QStringLiteral("--lcid needs a locale number such as 1033 or 0x0419"));
    }
    // Checked before FILE is opened, so a missing compiler fails without reading a password.
    if (exchange::chmCompilerPath().isEmpty())
        return fail(out, QStringLiteral("chmcmd (package fp-utils) is not installed"));
    KnowledgeBase kb;
    if (!openExisting(kb, path, args, OpenFor::Reading))
        return ExitFailure;
    request.targetPath = QFileInfo(out).absoluteFilePath();
    request.title = args.value(QStringLiteral("--title"), QFileInfo(out).completeBaseName());
    request.exportList = *ids;
    // A flag only; its presence sets utf8Pages.
    request.utf8Pages = args.has(QStringLiteral("--utf8-pages"));
    auto report = exchange::exportChm(kb, request, noProgress());
    if (!report)
        return fail(report.error().path.isEmpty() ? out : report.error().path, report.error().message);
    printFailures(report->failures);
    // The maps are written only after a successful compile. A failed map write returns before the
    // topic count is printed.
    if (const QString cMap = args.value(QStringLiteral("--c-map")); !cMap.isEmpty())
        if (Status written = exchange::writeExportFile(cMap, report->cMap); !written)
            return fail(written.error());
    if (const QString pascalMap = args.value(QStringLiteral("--pascal-map")); !pascalMap.isEmpty())
        if (Status written = exchange::writeExportFile(pascalMap, exchange::pascalUnit(*report, pascalMap)); !written)
            return fail(written.error());
    printOut(QStringLiteral("%1 topics").arg(report->topics));
    // As with HTML, failed notes make the exit code 1 even though the help file was compiled.
    return report->failures.isEmpty() ? ExitOk : ExitFailure;
}

// Exactly three positionals: FILE, the note id and OUT.
const CliRegistrar exportNote({QStringLiteral("export-note"),
                               QStringLiteral("FILE ID OUT.(html|mht|rtf|txt|rvf|pdf)"),
                               QStringLiteral("Saves one note as a file in the format its extension names."),
                               {},
                               {},
                               3,
                               3,
                               exportNoteCommand});

// OUT is required; any number of branch ids may follow.
const CliRegistrar exportHtml({QStringLiteral("export-html"),
                               QStringLiteral("FILE OUT.html [ID...] [--title T]"),
                               QStringLiteral("Writes notes as a web site with a tree menu: the whole tree, or the "
                                              "branches of the IDs given."),
                               {QStringLiteral("--title")},
                               {},
                               2,
                               -1,
                               exportHtmlCommand});

const CliRegistrar exportChm(
    {QStringLiteral("export-chm"),
     QStringLiteral("FILE OUT.chm [ID...] [--title T] [--lcid N] [--utf8-pages] [--c-map F.h] [--pascal-map F.pas]"),
     QStringLiteral("Compiles notes into an HTML Help file with chmcmd; each note is a topic with its ID as help "
                    "context; the maps of IDs may be written for C and Pascal."),
     {QStringLiteral("--title"), QStringLiteral("--lcid"), QStringLiteral("--c-map"), QStringLiteral("--pascal-map")},
     {QStringLiteral("--utf8-pages")},
     2,
     -1,
     exportChmCommand});

}  // namespace
}  // namespace kv::cli
