// kvrtool: the command-line tool over the knowledge-base store.

#include "attachments/AttachRows.h"
#include "cli/CliCommand.h"
#include "search/NoteSearchText.h"

#include "common/HeadlessGui.h"

#include <QGuiApplication>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace kv::cli {

// The list is a function-local static, so it exists from its first call whatever the static
// initialization order. runCommandLine looks commands up in it by name, and printUsage lists a
// sorted copy.
QList<CliCommand>& commandRegistry() {
    static QList<CliCommand> commands;
    return commands;
}

// Returns a value only when toLongLong reads the text as a number and the number is not negative.
// "42" gives 42; "-1", "4x" and an empty text give nullopt.
std::optional<qint64> parseId(const QString& text) {
    bool isNumber = false;
    const qint64 id = text.toLongLong(&isNumber);
    return isNumber && id >= 0 ? std::optional<qint64>(id) : std::nullopt;
}

void printOut(const QString& text) {
    // A new stream for each call, flushed when it is destroyed at the end of the call, so each
    // line is written before the function returns.
    QTextStream out(stdout);
    out << text << '\n';
}

void printErr(const QString& text) {
    QTextStream err(stderr);
    err << text << '\n';
}

QString printableText(const QString& text) {
    // These marks reorder how text is displayed, so printing them raw could show characters in a
    // different order than they are stored.
    const auto isBidiControl = [](char16_t c) {
        return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
               (c >= 0x2066 && c <= 0x2069);
    };
    QString out;
    // The result is never shorter than the input.
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u'\t')
            out += QLatin1String("\\t");
        else if (c == u'\n')
            out += QLatin1String("\\n");
        else if (c == u'\r')
            out += QLatin1String("\\r");
        else if (c < 0x20 || (c >= 0x7F && c < 0xA0) || isBidiControl(c))
            out += QStringLiteral("\\u{%1}").arg(QString::number(uint(c), 16).toUpper().rightJustified(4, u'0'));
        else
            out += ch;
    }
    return out;
}

int fail(const QString& file, const QString& cause) {
    // With an empty file the line reads "kvrtool: cause"; otherwise it reads "kvrtool: file:
    // cause". Returning ExitFailure lets a command end with return fail(...).
    printErr(QStringLiteral("kvrtool: ") + (file.isEmpty() ? cause : file + QStringLiteral(": ") + cause));
    return ExitFailure;
}

int fail(const Error& error) {
    printErr(QStringLiteral("kvrtool: ") + error.message);
    return ExitFailure;
}

namespace {

// Asked for with --help, the usage goes to standard output; given after a wrong call, to stderr.
void printUsage(bool asked) {
    // This copies the list (auto, not a reference), so sorting it leaves the registry's own order
    // alone. That order decides the first match in runCommandLine.
    auto commands = commandRegistry();
    std::sort(commands.begin(), commands.end(),
              [](const CliCommand& a, const CliCommand& b) { return a.name < b.name; });
    QString text = QStringLiteral(
        "Usage: kvrtool COMMAND ARGS...\nWorks on Kelvora knowledge bases (.kvr files) from the command line.\n\n"
        "Commands:\n");
    for (const CliCommand& command : commands)
        text += QStringLiteral("  %1 %2\n      %3\n").arg(command.name, command.usage, command.summary);
    // --help and --version are handled in runCommandLine before any lookup and are not registry
    // entries, so they are added by hand.
    text += QStringLiteral("  --help\n      this list\n  --version\n      the version of kvrtool\n");
    text += QStringLiteral("\nPasswords are read with --password-stdin or from KVR_PASSWORD.");
    if (asked)
        printOut(text);
    else
        printErr(text);
}

int usageError(const CliCommand& command, const QString& problem) {
    printErr(QStringLiteral("kvrtool %1: %2\nusage: kvrtool %1 %3").arg(command.name, problem, command.usage));
    return ExitUsage;
}

}  // namespace

int runCommandLine(const QStringList& arguments) {
    // A call with no arguments is a wrong call: usage goes to stderr with ExitUsage. --help or -h
    // print the usage to stdout with ExitOk.
    if (arguments.isEmpty() || arguments.first() == QLatin1String("--help") ||
        arguments.first() == QLatin1String("-h")) {
        printUsage(!arguments.isEmpty());
        return arguments.isEmpty() ? ExitUsage : ExitOk;
    }
    if (arguments.first() == QLatin1String("--version")) {
        printOut(QStringLiteral("kvrtool " KV_VERSION));
        return ExitOk;
    }
    const QString name = arguments.first();
    const auto& commands = commandRegistry();
    // When two commands share a name, the earlier one in the registry wins.
    const auto found =
        std::find_if(commands.begin(), commands.end(), [&](const CliCommand& command) { return command.name == name; });
    if (found == commands.end()) {
        printErr(QStringLiteral("kvrtool: unknown command '%1' (kvrtool --help lists them)").arg(name));
        return ExitUsage;
    }
    const CliCommand& command = *found;
    CliArgs args;
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        // After a bare "--" every argument is positional, even one that starts with "--".
        if (!optionsEnded && arg == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && arg.startsWith(QLatin1String("--"))) {
            // --password-stdin is taken as a flag for every command, whether or not the command
            // lists it in flagOptions.
            if (command.flagOptions.contains(arg) || arg == QLatin1String("--password-stdin")) {
                args.flags.insert(arg);
            } else if (command.valueOptions.contains(arg)) {
                if (i + 1 >= arguments.size())
                    return usageError(command, QStringLiteral("%1 needs a value").arg(arg));
                // The next argument is the value even when it starts with "--". Repeating an
                // option collects its values in order: --tag a --tag b gives {"a", "b"}.
                args.values[arg].append(arguments[++i]);
            } else {
                return usageError(command, QStringLiteral("unknown option %1").arg(arg));
            }
        } else {
            args.positional.append(arg);
        }
    }
    // A negative maxPositional means there is no upper limit.
    if (args.positional.size() < command.minPositional ||
        (command.maxPositional >= 0 && args.positional.size() > command.maxPositional))
        return usageError(command, QStringLiteral("wrong number of arguments"));
    return command.run(args);
}

}  // namespace kv::cli

int main(int argc, char* argv[]) {
    // Notes are converted through Qt's rich text, which needs fonts; kvrtool never needs a display.
    const auto app = kv::makeHeadlessGuiApplication(argc, argv, kv::PlatformChoice::Always);
    QCoreApplication::setApplicationName(QStringLiteral("kvrtool"));
    // Both registrations run before runCommandLine, so they are in place before any command runs.
    kv::registerAttachmentRows();
    kv::search::installSearchIndexing();
    QStringList arguments = QCoreApplication::arguments();
    // The first argument is the program name; the command line that runCommandLine parses starts
    // after it.
    arguments.removeFirst();
    return kv::cli::runCommandLine(arguments);
}
