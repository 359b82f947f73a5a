// kvrtool commands on the attachments of notes: attach, attachments, extract, detach.
// A name clash takes the proposed free name and says so on stderr.

#include "attachments/AttachStore.h"
#include "attachments/RenamePrompt.h"
#include "cli/CliCommand.h"
#include "cli/CliOpen.h"
#include "store/DayCount.h"
#include "tree/NodeStore.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kv::cli {
namespace {

// Used by attach and extract: each clash takes the proposed free name and prints both names on
// stderr.
AcceptProposalPrompt clashReporter() {
    return AcceptProposalPrompt([](const QString& taken, const QString& used) {
        printErr(QStringLiteral("kvrtool: \"%1\" exists already; using \"%2\"").arg(taken, used));
    });
}

// The note must be a document row; the folder, when given, a folder of that note.
bool checkPlace(KnowledgeBase& kb, AttachStore& store, const QString& path, qint64 note, qint64 folder) {
    // A lookup error other than NotFound is reported as it is. A missing node or a non-document
    // gets the "not a note" message below.
    auto record = NodeStore(kb).node(note);
    if (!record && record.error().code != NotFound) {
        fail(path, record.error().message);
        return false;
    }
    if (!record || record->kind != NodeKind::Document) {
        fail(path, QStringLiteral("%1 is not a note").arg(note));
        return false;
    }
    // Folder 0 means the note's top level, which needs no further check.
    if (folder == 0)
        return true;
    auto rec = store.GetAttach(folder);
    auto owner = store.AttachNoteOf(folder);
    // Any lookup error, a missing row, a file row or another note's folder all give the same
    // message.
    if (!rec || !*rec || !(*rec)->isFolder() || !owner || *owner != note) {
        fail(path, QStringLiteral("%1 is not an attachment folder of note %2").arg(folder).arg(note));
        return false;
    }
    return true;
}

struct Place {
    qint64 note = 0;
    qint64 folder = 0;
};

std::optional<Place> parsePlace(const CliArgs& args) {
    const auto note = parseId(args.positional.at(1));
    // --folder defaults to 0, the top level. Text that is not a number, for the note or the
    // folder, makes the command return ExitUsage.
    const auto folder = parseId(args.value(QStringLiteral("--folder"), QStringLiteral("0")));
    if (!note || !folder) {
        fail(args.positional.at(0), QStringLiteral("identifiers are decimal numbers"));
        return std::nullopt;
    }
    return Place{*note, *folder};
}

int attachCommand(const CliArgs& args) {
    const QString path = args.positional.at(0);
    const auto place = parsePlace(args);
    if (!place)
        return ExitUsage;
    KnowledgeBase kb;
    if (!openExisting(kb, path, args, OpenFor::Writing))
        return ExitFailure;
    AttachStore store(kb);
    if (!checkPlace(kb, store, path, place->note, place->folder))
        return ExitFailure;
    AcceptProposalPrompt prompt = clashReporter();
    // The prompt is a local of this function, so it outlives the import that may consult it.
    store.setRenamePrompt(&prompt);
    const ImportResult result = store.ImportPaths(place->note, place->folder, args.positional.mid(2));
    // Ids imported before a failure are still printed, one per line, before the error is reported.
    for (AttachId id : result.ids)
        printOut(QString::number(id));
    if (!result.status)
        return fail(path, result.status.error().message);
    return ExitOk;
}

int attachmentsCommand(const CliArgs& args) {
    const QString path = args.positional.at(0);
    const auto place = parsePlace(args);
    if (!place)
        return ExitUsage;
    KnowledgeBase kb;
    if (!openExisting(kb, path, args, OpenFor::Reading))
        return ExitFailure;
    AttachStore store(kb);
    if (!checkPlace(kb, store, path, place->note, place->folder))
        return ExitFailure;
    auto ids = store.ListAttachChildren(place->note, place->folder);
    if (!ids)
        return fail(path, ids.error().message);
    const bool json = args.has(QStringLiteral("--json"));
    QJsonArray rows;
    for (AttachId id : *ids) {
        auto rec = store.GetAttach(id);
        if (!rec)
            return fail(path, rec.error().message);
        // A listed child whose row is absent is skipped rather than failing the listing.
        if (!*rec)
            continue;
        const GetAttachRec& r = **rec;
        const QString kind = r.isFolder() ? QStringLiteral("folder") : QStringLiteral("file");
        const QString modified = fromDayCount(r.modified).toString(Qt::ISODate);
        if (json) {
            rows.append(QJsonObject{{QStringLiteral("id"), id},
                                    {QStringLiteral("kind"), kind},
                                    {QStringLiteral("name"), r.name},
                                    {QStringLiteral("size"), r.size},
                                    {QStringLiteral("attributes"), qint64(r.attributes)},
                                    {QStringLiteral("modified"), modified},
                                    {QStringLiteral("comment"), r.note}});
        } else {
            // The text form leaves out attributes, and it passes the name and comment through
            // printableText; the JSON form keeps them raw.
            printOut(QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6")
                         .arg(id)
                         .arg(kind, printableText(r.name))
                         .arg(r.size)
                         .arg(modified, printableText(r.note)));
        }
    }
    if (json)
        printOut(QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Indented)).trimmed());
    return ExitOk;
}

int extractCommand(const CliArgs& args) {
    const QString path = args.positional.at(0);
    const auto id = parseId(args.positional.at(1));
    // Here a bad id goes through fail rather than returning ExitUsage as parsePlace's callers do.
    if (!id)
        return fail(path, QStringLiteral("identifiers are decimal numbers"));
    KnowledgeBase kb;
    if (!openExisting(kb, path, args, OpenFor::Reading))
        return ExitFailure;
    AttachStore store(kb);
    auto rec = store.GetAttach(*id);
    if (!rec)
        return fail(path, rec.error().message);
    if (!*rec)
        return fail(path, QStringLiteral("no attachment %1").arg(*id));
    AcceptProposalPrompt prompt = clashReporter();
    store.setRenamePrompt(&prompt);
    // The third positional is the destination folder; clashes there are renamed through the
    // prompt.
    if (Status saved = store.SaveAttachmentsToFolder({*id}, args.positional.at(2)); !saved)
        return fail(saved.error());
    return ExitOk;
}

int detachCommand(const CliArgs& args) {
    const QString path = args.positional.at(0);
    QList<qint64> ids;
    // All ids are parsed before the file opens, so one bad id leaves the file untouched.
    for (const QString& text : args.positional.mid(1)) {
        const auto id = parseId(text);
        if (!id)
            return fail(path, QStringLiteral("identifiers are decimal numbers"));
        ids << *id;
    }
    KnowledgeBase kb;
    if (!openExisting(kb, path, args, OpenFor::Writing))
        return ExitFailure;
    AttachStore store(kb);
    int exit = ExitOk;
    for (qint64 id : ids) {
        // The owning note is looked up for each id, since DeleteAttachTree needs it.
        auto note = store.AttachNoteOf(id);
        if (!note)
            return fail(path, note.error().message);
        if (!*note) {
            // An unknown id records a failure exit and goes on with the rest. A store error stops
            // at once, with earlier deletions already done.
            exit = fail(path, QStringLiteral("no attachment %1").arg(id));
            continue;
        }
        auto deleted = store.DeleteAttachTree(**note, id);
        if (!deleted)
            return fail(path, deleted.error().message);
    }
    return exit;
}

// The counts match the usage: a file, a note id and at least one path, with -1 leaving the number
// of paths open.
const CliRegistrar attach{{QStringLiteral("attach"),
                           QStringLiteral("FILE NOTE-ID PATH... [--folder ATTACH-ID]"),
                           QStringLiteral("Attaches files and folder trees to a note; prints the new IDs."),
                           {QStringLiteral("--folder")},
                           {},
                           3,
                           -1,
                           attachCommand}};
// --folder is listed where values are read and --json where flags are, matching how
// attachmentsCommand reads them through value and has.
const CliRegistrar attachments{
    {QStringLiteral("attachments"),
     QStringLiteral("FILE NOTE-ID [--folder ATTACH-ID] [--json]"),
     QStringLiteral("Lists id, kind, name, size, modified and comment of a note's attachments."),
     {QStringLiteral("--folder")},
     {QStringLiteral("--json")},
     2,
     2,
     attachmentsCommand}};
const CliRegistrar extract{
    {QStringLiteral("extract"),
     QStringLiteral("FILE ATTACH-ID DEST"),
     QStringLiteral("Writes a file or folder tree into the folder DEST, with times and attributes."),
     {},
     {},
     3,
     3,
     extractCommand}};
const CliRegistrar detach{{QStringLiteral("detach"),
                           QStringLiteral("FILE ATTACH-ID..."),
                           QStringLiteral("Deletes attachments and everything below them."),
                           {},
                           {},
                           2,
                           -1,
                           detachCommand}};

}  // namespace
}  // namespace kv::cli
