// kvrtool commands on the file as a whole: create, info, get-info, set-info.

#include "cli/CliCommand.h"
#include "cli/CliOpen.h"
#include "store/Ciphers.h"
#include "store/RowCounts.h"
#include "store/SizeText.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace kv::cli {
namespace {

int createCommand(const CliArgs& args) {
    const QString path = args.positional.at(0);
    // Checked before anything else, so nothing already at that path is ever opened or changed.
    if (QFileInfo::exists(path))
        return fail(path, QStringLiteral("the file exists already; kvrtool create never overwrites"));
    NewPassword choice;
    // An unknown --cipher fails before any file is made; without --cipher, choice keeps the
    // defaults of NewPassword.
    if (args.has(QStringLiteral("--cipher"))) {
        const auto code = parseCipher(args.value(QStringLiteral("--cipher")));
        if (!code)
            return fail(path, QStringLiteral("unknown cipher '%1'").arg(args.value(QStringLiteral("--cipher"))));
        choice.cipherCode = *code;
    }
    // When no password is supplied, choice.password keeps its default.
    if (auto password = suppliedPassword(args))
        choice.password = *password;
    KnowledgeBase kb;
    OpenPrompts prompts;
    // OpenKnowledgeBase is given a path that does not exist, and its request for a new password is
    // answered with choice without asking anyone; the lambda holds choice by reference, and choice
    // lives until the function returns.
    prompts.askNewPassword = [&](const QString&) { return std::optional<NewPassword>(choice); };
    if (Status created = kb.OpenKnowledgeBase(path, prompts); !created)
        return fail(created.error());
    // The result of closing is checked too, so a failed close is reported and the path is not
    // printed.
    if (Status closed = kb.CloseKnowledgeBase(); !closed)
        return fail(closed.error());
    printOut(path);
    return ExitOk;
}

int infoCommand(const CliArgs& args) {
    const QString path = args.positional.at(0);
    KnowledgeBase kb;
    if (!openExisting(kb, path, args, OpenFor::Reading))
        return ExitFailure;
    // A failure to count the rows stops the command before anything is printed.
    auto counts = CountRows(kb);
    if (!counts)
        return fail(path, counts.error().message);
    const qint64 size = kb.fileSize();
    // cipher stays null for a plain file and for an unknown code; cipherName is then empty and the
    // JSON "cipher" value is null.
    const CipherInfo* cipher = kb.isEncrypted() ? findCipher(kb.cipherCode()) : nullptr;
    const QString cipherName = cipher ? QString::fromLatin1(cipher->shortName) : QString();
    if (args.has(QStringLiteral("--json"))) {
        // The size appears twice, in bytes and as SizeText.
        QJsonObject json{
            {QStringLiteral("path"), QFileInfo(path).absoluteFilePath()},
            {QStringLiteral("size"), size},
            {QStringLiteral("sizeText"), SizeText(size)},
            {QStringLiteral("nodes"), counts->nodes},
            {QStringLiteral("documents"), counts->documents},
            {QStringLiteral("folders"), counts->folders},
            {QStringLiteral("attachments"), counts->attachments},
            {QStringLiteral("readOnly"), kb.isReadOnly()},
            {QStringLiteral("encrypted"), kb.isEncrypted()},
            {QStringLiteral("cipher"), cipher ? QJsonValue(cipherName) : QJsonValue()},
        };
        // Indented JSON ends with a newline, which trimmed() removes before printing.
        printOut(QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Indented)).trimmed());
    } else {
        printOut(QStringLiteral("path:        %1").arg(QFileInfo(path).absoluteFilePath()));
        printOut(QStringLiteral("size:        %1 (%2 bytes)").arg(SizeText(size)).arg(size));
        printOut(QStringLiteral("nodes:       %1").arg(counts->nodes));
        printOut(QStringLiteral("documents:   %1").arg(counts->documents));
        printOut(QStringLiteral("folders:     %1").arg(counts->folders));
        printOut(QStringLiteral("attachments: %1").arg(counts->attachments));
        printOut(QStringLiteral("read-only:   %1").arg(kb.isReadOnly() ? QStringLiteral("yes") : QStringLiteral("no")));
        // An encrypted file with an unknown cipher code prints "yes, " with nothing after it.
        printOut(QStringLiteral("encrypted:   %1")
                     .arg(kb.isEncrypted() ? QStringLiteral("yes, ") + cipherName : QStringLiteral("no")));
    }
    return ExitOk;
}

int getInfoCommand(const CliArgs& args) {
    const QString path = args.positional.at(0);
    KnowledgeBase kb;
    if (!openExisting(kb, path, args, OpenFor::Reading))
        return ExitFailure;
    // entry is a result holding an optional: a read error fails, while an absent name prints an
    // empty line and succeeds.
    auto entry = kb.ReadInfoEntry(args.positional.at(1));
    if (!entry)
        return fail(path, entry.error().message);
    printOut(entry->value_or(QString()));
    return ExitOk;
}

int setInfoCommand(const CliArgs& args) {
    const QString path = args.positional.at(0);
    const QString name = args.positional.at(1);
    // The length is checked before the file is opened; size() counts UTF-16 code units, so a
    // character outside the BMP counts as two.
    if (name.isEmpty() || name.size() > 30)
        return fail(path, QStringLiteral("an INFO name has 1 to 30 characters"));
    KnowledgeBase kb;
    if (!openExisting(kb, path, args, OpenFor::Writing))
        return ExitFailure;
    const QString value = args.positional.at(2);
    if (value.isEmpty()) {  // deletes the entry; where there is none, there is nothing to write
        auto entry = kb.ReadInfoEntry(name);
        if (!entry)
            return fail(path, entry.error().message);
        if (!*entry)
            return ExitOk;
    }
    // With an empty value this line is reached only when the entry exists, and WriteInfo then gets
    // the empty value.
    if (Status written = kb.WriteInfo(name, value); !written)
        return fail(path, written.error().message);
    return ExitOk;
}

// --cipher takes a value; FILE is the only positional.
const CliRegistrar create{{QStringLiteral("create"),
                           QStringLiteral("FILE [--cipher NAME --password-stdin]"),
                           QStringLiteral("Creates an empty knowledge base; never overwrites a file."),
                           {QStringLiteral("--cipher")},
                           {},
                           1,
                           1,
                           createCommand}};
const CliRegistrar info{{QStringLiteral("info"),
                         QStringLiteral("FILE [--json]"),
                         QStringLiteral("Shows size, counts, read-only and encryption of a knowledge base."),
                         {},
                         {QStringLiteral("--json")},
                         1,
                         1,
                         infoCommand}};
// Exactly two positionals, FILE and NAME.
const CliRegistrar getInfo{{QStringLiteral("get-info"),
                            QStringLiteral("FILE NAME"),
                            QStringLiteral("Prints a document-level value (empty when absent)."),
                            {},
                            {},
                            2,
                            2,
                            getInfoCommand}};
// Exactly three positionals; VALUE may be an empty argument.
const CliRegistrar setInfo{{QStringLiteral("set-info"),
                            QStringLiteral("FILE NAME VALUE"),
                            QStringLiteral("Sets a document-level value; an empty value deletes it."),
                            {},
                            {},
                            3,
                            3,
                            setInfoCommand}};

}  // namespace
}  // namespace kv::cli
