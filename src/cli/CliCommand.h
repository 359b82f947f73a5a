#pragma once
// kvrtool's commands. Each command file registers its commands with a static CliRegistrar;
// main() finds the command by name, checks its options and runs it.

#include "common/Result.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

namespace kv::cli {

enum ExitCode { ExitOk = 0, ExitFailure = 1, ExitUsage = 2 };

struct CliArgs {
    QStringList positional;
    QHash<QString, QStringList> values;  // --option VALUE, repeatable
    QSet<QString> flags;                 // --flag

    bool has(const QString& flag) const { return flags.contains(flag) || values.contains(flag); }
    QString value(const QString& option, const QString& fallback = {}) const {
        auto it = values.constFind(option);
        return it == values.cend() || it->isEmpty() ? fallback : it->last();
    }
};

struct CliCommand {
    QString name;
    QString usage;             // the arguments, e.g. "FILE [--json]"
    QString summary;           // one line for the command list
    QStringList valueOptions;  // options that take a value, with their "--"
    QStringList flagOptions;   // options without a value, with their "--"
    int minPositional = 0;
    int maxPositional = 0;  // -1: any number
    std::function<int(const CliArgs&)> run;
};

QList<CliCommand>& commandRegistry();

struct CliRegistrar {
    explicit CliRegistrar(CliCommand command) { commandRegistry().append(std::move(command)); }
};

// A node or attachment id as typed: a decimal number, 0 or more.
std::optional<qint64> parseId(const QString& text);

// Output helpers: results on stdout, one-line messages on stderr.
void printOut(const QString& text);
void printErr(const QString& text);
// Stored text (names, comments) for one line of plain-text output: control characters and the
// characters that reorder text on a terminal (bidirectional controls) are written as escapes
// such as \n and \u{202E}, so a name cannot break the line or disguise what follows it.
QString printableText(const QString& text);
// "kvrtool: FILE: cause" on stderr; returns ExitFailure.
int fail(const QString& file, const QString& cause);
int fail(const Error& error);

}  // namespace kv::cli
