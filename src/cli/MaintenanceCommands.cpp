// kvrtool commands that maintain a knowledge base as a whole: passwd, compact, repair, readonly.

#include "cli/CliCommand.h"
#include "cli/CliOpen.h"
#include "store/Ciphers.h"
#include "store/Maintenance.h"
#include "store/Progress.h"

namespace kv::cli {
namespace {

// Reads --cipher before anything from stdin, so an unknown cipher name fails without using up the
// two password lines.
int passwdCommand(const CliArgs& args) {
    const QString path = args.positional.at(0);
    std::optional<int> cipher;
    if (args.has(QStringLiteral("--cipher"))) {
        cipher = parseCipher(args.value(QStringLiteral("--cipher")));
        if (!cipher)
            return fail(path, QStringLiteral("unknown cipher '%1'").arg(args.value(QStringLiteral("--cipher"))));
    }
    // Two lines on stdin: the old password (empty for a plain file), then the new one.
    const std::optional<QString> oldPassword = readStdinLine();
    // Only the second read is checked: if stdin runs out early, both reads come back empty and the
    // command stops here.
    const std::optional<QString> newPassword = readStdinLine();
    if (!newPassword)
        return fail(path, QStringLiteral("give the old and the new password as two lines on stdin"));
    KnowledgeBase kb;
    // Opens for writing with the old password; the last argument is false here, where repair
    // passes true.
    if (!openExisting(kb, path, oldPassword, OpenFor::Writing, false))
        return ExitFailure;
    // --cipher wins if given; otherwise an encrypted file keeps its current cipher and a plain
    // file gets code 1.
    const int code = cipher.value_or(kb.isEncrypted() ? kb.cipherCode() : 1);
    if (Status changed = ChangePassword(kb, {*newPassword, code}, noProgress()); !changed)
        return fail(path, changed.error().message);
    // The code is read back from kb after the change, so the output shows what the file uses now;
    // an unknown code prints "?".
    const CipherInfo* info = findCipher(kb.cipherCode());
    printOut(kb.isEncrypted() ? QStringLiteral("encrypted with %1").arg(QLatin1String(info ? info->shortName : "?"))
                              : QStringLiteral("not encrypted"));
    return ExitOk;
}

int compactCommand(const CliArgs& args) {
    const QString path = args.positional.at(0);
    KnowledgeBase kb;
    if (!openExisting(kb, path, args, OpenFor::Writing))
        return ExitFailure;
    // The size is taken before compacting because fileSize() afterwards reports the rebuilt file,
    // giving output such as "81920 bytes before, 65536 bytes after".
    const qint64 before = kb.fileSize();
    if (Status compacted = CompactKnowledgeBase(kb, noProgress()); !compacted)
        return fail(path, compacted.error().message);
    printOut(QStringLiteral("%1 bytes before, %2 bytes after").arg(before).arg(kb.fileSize()));
    return ExitOk;
}

int repairCommand(const CliArgs& args) {
    const QString path = args.positional.at(0);
    KnowledgeBase kb;
    // A file too damaged to open is repaired on the way in, as the program offers to.
    if (!openExisting(kb, path, suppliedPassword(args), OpenFor::Writing, true))
        return ExitFailure;
    // On success, repaired holds a log text, the number of notes moved to Lost+Found and the
    // number of attachments recovered.
    auto repaired = RepairKnowledgeBase(kb, noProgress());
    if (!repaired)
        return fail(path, repaired.error().message);
    // The log is trimmed and its CRLF line ends are turned into LF, so it prints like the rest of
    // the output.
    printOut(repaired->log.trimmed().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    printOut(QStringLiteral("notes moved to Lost+Found: %1\nattachments recovered: %2")
                 .arg(repaired->recoveredNodes)
                 .arg(repaired->recoveredAttachments));
    return ExitOk;
}

int readonlyCommand(const CliArgs& args) {
    const QString path = args.positional.at(0);
    // The state is lowercased first, so "ON" and "Off" are accepted; any other word fails before
    // the file is opened.
    const QString state = args.positional.at(1).toLower();
    if (state != QLatin1String("on") && state != QLatin1String("off"))
        return fail(path, QStringLiteral("say on or off"));
    KnowledgeBase kb;
    // The file is opened for reading and the switch is made through SetReadOnly on that handle.
    if (!openExisting(kb, path, args, OpenFor::Reading))
        return ExitFailure;
    if (Status switched = kb.SetReadOnly(state == QLatin1String("on")); !switched)
        return fail(path, switched.error().message);
    return ExitOk;
}

// Fields in order: name, usage, help, options that take a value, flags, the fewest and most
// positional arguments (only FILE here), and the handler.
const CliRegistrar passwd{{QStringLiteral("passwd"),
                           QStringLiteral("FILE [--cipher NAME]"),
                           QStringLiteral("Changes password and cipher; old and new password as two lines on stdin "
                                          "(an empty new password decrypts)."),
                           {QStringLiteral("--cipher")},
                           {},
                           1,
                           1,
                           passwdCommand}};
const CliRegistrar compact{{QStringLiteral("compact"),
                            QStringLiteral("FILE"),
                            QStringLiteral("Rebuilds the file without free space."),
                            {},
                            {},
                            1,
                            1,
                            compactCommand}};
const CliRegistrar repair{{QStringLiteral("repair"),
                           QStringLiteral("FILE"),
                           QStringLiteral("Salvages what can be read into a new file and gathers orphaned rows."),
                           {},
                           {},
                           1,
                           1,
                           repairCommand}};
// Two positionals, FILE and on|off, both required.
const CliRegistrar readonly{{QStringLiteral("readonly"),
                             QStringLiteral("FILE on|off"),
                             QStringLiteral("Switches the knowledge base to read-only or writable."),
                             {},
                             {},
                             2,
                             2,
                             readonlyCommand}};

}  // namespace
}  // namespace kv::cli
