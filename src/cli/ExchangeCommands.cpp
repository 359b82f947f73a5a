// kvrtool commands that move notes between files: export-kvr, import-kvr, export-ids.
//
// Passwords: with --password-stdin each password is the next line of stdin, taken in the order
// they are needed (FILE's when it is encrypted, then the new file's, then each encrypted
// source's); without it KVR_PASSWORD serves for all of them.

#include "cli/CliCommand.h"
#include "cli/CliOpen.h"
#include "exchange/HelpIdExport.h"
#include "exchange/KvrExport.h"
#include "exchange/KvrImport.h"
#include "store/Ciphers.h"
#include "store/EncryptionHeader.h"
#include "tree/NodeRecord.h"

#include <QFileInfo>

#include <optional>

namespace kv::cli {
namespace {

// Unlike suppliedPassword, each call with --password-stdin reads a fresh line, so each encrypted
// file takes its own line in the order the calls happen. KVR_PASSWORD gives the same value to
// every call.
std::optional<QString> nextPassword(const CliArgs& args) {
    if (args.has(QStringLiteral("--password-stdin")))
        return readStdinLine();
    const QByteArray env = qgetenv("KVR_PASSWORD");
    return env.isEmpty() ? std::nullopt : std::optional<QString>(QString::fromUtf8(env));
}

// Opens FILE, asking for a password only when it is encrypted.
bool openFile(KnowledgeBase& kb, const QString& path, const CliArgs& args, OpenFor purpose) {
    // The file kind is tested before any password is read, so a plain FILE consumes no stdin line.
    // The first line then goes to the new file or to the first encrypted source.
    std::optional<QString> password;
    if (crypto::detectFileKind(path) == crypto::FileKind::Encrypted)
        password = nextPassword(args);
    return openExisting(kb, path, password, purpose, false);
}

// The ids after FILE and the output; prints the first that is not one.
std::optional<QList<qint64>> idsFrom(const CliArgs& args, qsizetype first) {
    // For "FILE OUT 5 x" with first = 2, 5 is accepted and 'x' is reported against FILE. The
    // minimum of three positionals makes sure at least one id is given.
    QList<qint64> ids;
    for (qsizetype i = first; i < args.positional.size(); ++i) {
        const auto id = parseId(args.positional.at(i));
        if (!id) {
            fail(args.positional.at(0), QStringLiteral("'%1' is not a node ID").arg(args.positional.at(i)));
            return std::nullopt;
        }
        ids.append(*id);
    }
    return ids;
}

int exportKvrCommand(const CliArgs& args) {
    const QString path = args.positional.at(0);
    const QString out = args.positional.at(1);
    const auto ids = idsFrom(args, 2);
    if (!ids)
        return ExitFailure;
    // Stays default-constructed without --cipher.
    NewPassword choice;
    if (args.has(QStringLiteral("--cipher"))) {
        // An unknown cipher name fails before FILE is opened, so no password line is used up.
        const auto code = parseCipher(args.value(QStringLiteral("--cipher")));
        if (!code)
            return fail(path, QStringLiteral("unknown cipher '%1'").arg(args.value(QStringLiteral("--cipher"))));
        choice.cipherCode = *code;
    }
    // Checked before opening, so an existing OUT fails without reading any password.
    if (QFileInfo::exists(out))
        return fail(out, QStringLiteral("the file exists already; kvrtool export-kvr never overwrites"));
    KnowledgeBase kb;
    if (!openFile(kb, path, args, OpenFor::Reading))
        return ExitFailure;
    // The new file's password is read only after openFile, so FILE's own password, when it is
    // encrypted, keeps the first stdin line. An empty password is refused along with a missing
    // one.
    if (args.has(QStringLiteral("--cipher"))) {
        const auto password = nextPassword(args);
        if (!password || password->isEmpty())
            return fail(out, QStringLiteral("--cipher needs a password (--password-stdin or KVR_PASSWORD)"));
        choice.password = *password;
    }
    auto exported = KvrExport(kb).run(*ids, out, choice);
    if (!exported)
        return fail(exported.error());
    // Prints the node and attachment-row counts that KvrExport reports.
    printOut(QStringLiteral("%1 nodes, %2 attachment rows").arg(exported->nodes).arg(exported->attachments));
    return ExitOk;
}

// Accepts the same four words as import-ctb. On failure it prints the message itself and returns
// nullopt, so the caller only returns ExitFailure.
std::optional<Placement> placementFrom(const CliArgs& args) {
    static const std::pair<const char*, Placement> places[] = {{"before", Placement::Before},
                                                               {"after", Placement::After},
                                                               {"first", Placement::FirstChild},
                                                               {"last", Placement::LastChild}};
    const QString place = args.value(QStringLiteral("--place"), QStringLiteral("last"));
    for (const auto& [name, placement] : places)
        if (place == QLatin1String(name))
            return placement;
    fail(args.positional.at(0), QStringLiteral("--place is before, after, first or last, not '%1'").arg(place));
    return std::nullopt;
}

int importKvrCommand(const CliArgs& args) {
    const QString path = args.positional.at(0);
    // The default target is the root. An invalid --target is reported with the text as typed.
    qint64 target = RootNodeId;
    if (args.has(QStringLiteral("--target"))) {
        const auto id = parseId(args.value(QStringLiteral("--target")));
        if (!id)
            return fail(
                path, QStringLiteral("--target needs a node ID, not '%1'").arg(args.value(QStringLiteral("--target"))));
        target = *id;
    }
    const auto placement = placementFrom(args);
    if (!placement)
        return ExitFailure;
    KnowledgeBase kb;
    // FILE is opened for writing before any source, so a read-only FILE fails before any source's
    // password is read.
    if (!openFile(kb, path, args, OpenFor::Writing))
        return ExitFailure;
    KvrImport kvrImport(kb);
    // Every source goes into the same KvrImport with the same target and placement. A failure
    // returns at once, after the earlier sources have already run and been printed.
    for (qsizetype i = 1; i < args.positional.size(); ++i) {
        const QString source = args.positional.at(i);
        // Reset for each source. std::exchange returns the old value and sets it to true, so the
        // first request reads the next password and a second one returns nullopt.
        bool asked = false;
        kvrImport.setPasswordPrompt([&](const QString&) -> std::optional<QString> {
            if (std::exchange(asked, true))
                return std::nullopt;  // one try: asked again, the password was wrong
            return nextPassword(args);
        });
        auto imported = kvrImport.run(source, target, *placement);
        if (!imported) {
            // If the prompt was never called, the source needed a password that nothing supplied;
            // if it was called, the password given was refused.
            if (imported.error().code == PasswordCancelled)
                return fail(source, asked ? QStringLiteral("wrong password") : QStringLiteral("a password is needed"));
            return fail(imported.error());
        }
        // The ids of the new top-level nodes, joined with spaces, end the one-line report for each
        // source.
        QStringList tops;
        for (qint64 id : imported->tops)
            tops << QString::number(id);
        printOut(QStringLiteral("%1: %2 nodes, %3 attachment rows; new tops %4")
                     .arg(source)
                     .arg(imported->nodeMap.size())
                     .arg(imported->attachments)
                     .arg(tops.join(u' ')));
    }
    return ExitOk;
}

int exportIdsCommand(const CliArgs& args) {
    const QString path = args.positional.at(0);
    const QString out = args.positional.at(1);
    const auto ids = idsFrom(args, 2);
    if (!ids)
        return ExitFailure;
    KnowledgeBase kb;
    if (!openFile(kb, path, args, OpenFor::Reading))
        return ExitFailure;
    HelpIdRequest request;
    request.selection = *ids;
    request.form = helpIdFormForPath(out);
    // completeBaseName drops only the last suffix: "notes.kvr" gives "notes", and "a.b.kvr" gives
    // "a.b".
    request.rootCaption = QFileInfo(path).completeBaseName();
    if (Status written = ExportHelpIds(kb, request, out); !written)
        return fail(written.error());
    // Prints the output path on success.
    printOut(out);
    return ExitOk;
}

// At least three positionals: FILE, OUT and one or more ids. Any number of ids may follow.
const CliRegistrar exportKvr{{QStringLiteral("export-kvr"),
                              QStringLiteral("FILE OUT.kvr ID... [--cipher NAME --password-stdin]"),
                              QStringLiteral("Exports branches (0: the whole tree) into a new knowledge base that "
                                             "keeps their ids."),
                              {QStringLiteral("--cipher")},
                              {QStringLiteral("--password-stdin")},
                              3,
                              -1,
                              exportKvrCommand}};
// At least two positionals: FILE and one or more sources, imported in the order given.
const CliRegistrar importKvr{{QStringLiteral("import-kvr"),
                              QStringLiteral("FILE SRC.kvr... [--target ID] [--place before|after|first|last] "
                                             "[--password-stdin]"),
                              QStringLiteral("Imports knowledge bases with new ids, their links rewritten."),
                              {QStringLiteral("--target"), QStringLiteral("--place")},
                              {QStringLiteral("--password-stdin")},
                              2,
                              -1,
                              importKvrCommand}};
const CliRegistrar exportIds{{QStringLiteral("export-ids"),
                              QStringLiteral("FILE OUT.h|OUT.pas ID... [--password-stdin]"),
                              QStringLiteral("Writes the ids of notes as constants: a C header or a Pascal unit."),
                              {},
                              {QStringLiteral("--password-stdin")},
                              3,
                              -1,
                              exportIdsCommand}};

}  // namespace
}  // namespace kv::cli
