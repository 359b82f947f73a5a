// kvrtool export-pdf: branches of the tree, or the whole tree, as one PDF with an outline.

#include "cli/CliCommand.h"
#include "cli/CliOpen.h"
#include "exchange/PdfExport.h"
#include "store/Progress.h"
#include "tree/NodeRecord.h"

#include <QFileInfo>

namespace kv::cli {
namespace {

// A password line from standard input; an empty line is no password.
bool readPasswordLine(const QString& option, const QString& path, QString& password) {
    // Fails and names the option when stdin has no line left; an empty line gives an empty
    // password.
    const auto line = readStdinLine();
    if (!line) {
        fail(path, QStringLiteral("%1: no line on standard input").arg(option));
        return false;
    }
    password = *line;
    return true;
}

int exportPdfCommand(const CliArgs& args) {
    const QString path = args.positional.at(0);
    const QString out = args.positional.at(1);
    QList<qint64> ids;
    // Positionals after FILE and OUT are node IDs; one bad ID stops the command before anything is
    // opened.
    for (qsizetype i = 2; i < args.positional.size(); ++i) {
        const auto id = parseId(args.positional.at(i));
        if (!id)
            return fail(path, QStringLiteral("'%1' is not a node ID").arg(args.positional.at(i)));
        ids.append(*id);
    }
    // With no IDs the export starts from the root node, so it covers the whole tree.
    if (ids.isEmpty())
        ids.append(RootNodeId);

    KnowledgeBase kb;
    // The knowledge base's own password comes first on standard input, then the PDF's.
    if (!openExisting(kb, path, args, OpenFor::Reading))
        return ExitFailure;
    exchange::PdfExportOptions options;
    // The user password line is read before the owner password line, and each only when its flag
    // is given.
    if (args.has(QStringLiteral("--user-password-stdin")) &&
        !readPasswordLine(QStringLiteral("--user-password-stdin"), path, options.userPassword))
        return ExitFailure;
    if (args.has(QStringLiteral("--owner-password-stdin")) &&
        !readPasswordLine(QStringLiteral("--owner-password-stdin"), path, options.ownerPassword))
        return ExitFailure;
    // The title defaults to the output name without its last suffix, so "notes.v2.pdf" gives
    // "notes.v2"; subject and keywords then default to that title.
    const QString title = args.value(QStringLiteral("--title"), QFileInfo(out).completeBaseName());
    options.info.title = title;
    options.info.author = args.value(QStringLiteral("--author"));
    options.info.subject = args.value(QStringLiteral("--subject"), title);
    options.info.keywords = args.value(QStringLiteral("--keywords"), title);
    options.info.producer = args.value(QStringLiteral("--producer"), QStringLiteral("Kelvora"));
    options.includeAttachments = args.has(QStringLiteral("--attachments"));
    options.pdfA = args.has(QStringLiteral("--pdfa"));
    options.thumbnails = args.has(QStringLiteral("--thumbnails"));
    // This check runs after the passwords have been read, so their stdin lines are used up either
    // way.
    if (options.pdfA &&
        (options.includeAttachments || !options.userPassword.isEmpty() || !options.ownerPassword.isEmpty()))
        return fail(path, QStringLiteral("--pdfa takes neither passwords nor --attachments"));

    const auto report = exchange::exportPdf(kb, ids, out, options, noProgress());
    if (!report)
        return fail(report.error());
    // Each note that was not written gets one stderr line, showing "not found" or the reported
    // cause.
    for (const exchange::PdfNoteFailure& failure : report->failures)
        printErr(QStringLiteral("kvrtool: %1: note %2 (%3) not written: %4")
                     .arg(path, QString::number(failure.nodeId), printableText(failure.name),
                          failure.notFound ? QStringLiteral("not found") : failure.cause));
    printOut(QStringLiteral("%1 notes, %2 pages, %3 embedded files written to %4")
                 .arg(report->notes)
                 .arg(report->pages)
                 .arg(report->files)
                 .arg(out));
    // The summary is printed even when notes failed, but any failure makes the exit status
    // ExitFailure.
    return report->failures.isEmpty() ? ExitOk : ExitFailure;
}

// At least two positionals, with -1 as the most because IDs may repeat.
const CliRegistrar exportPdf{
    {QStringLiteral("export-pdf"),
     QStringLiteral("FILE OUT.pdf [ID...] [--title T --author A --subject S --keywords K --producer P] "
                    "[--user-password-stdin] [--owner-password-stdin] [--attachments] [--thumbnails] [--pdfa]"),
     QStringLiteral("Writes the notes of the given branches (default: the whole tree) into one PDF with an "
                    "outline; passwords for the PDF are read as lines on standard input."),
     {QStringLiteral("--title"), QStringLiteral("--author"), QStringLiteral("--subject"), QStringLiteral("--keywords"),
      QStringLiteral("--producer")},
     {QStringLiteral("--user-password-stdin"), QStringLiteral("--owner-password-stdin"),
      QStringLiteral("--attachments"), QStringLiteral("--thumbnails"), QStringLiteral("--pdfa")},
     2,
     -1,
     exportPdfCommand}};

}  // namespace
}  // namespace kv::cli
