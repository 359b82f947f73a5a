#pragma once
// Opening a knowledge base from the command line. Passwords come from stdin (--password-stdin,
// one line each) or KVR_PASSWORD, never from the command line.

#include "cli/CliCommand.h"
#include "store/KnowledgeBase.h"

namespace kv::cli {

enum class OpenFor { Reading, Writing };

// The password given to this run, if any; read from stdin at most once.
std::optional<QString> suppliedPassword(const CliArgs& args);
// The next line of stdin without its line end; nullopt at the end of input. Reads no further
// than that line, so that later lines stay for the next call.
std::optional<QString> readStdinLine();

// Opens an existing file. Prints the failure and returns false; a refused password prints
// "wrong password". Writing also fails for a read-only knowledge base.
bool openExisting(KnowledgeBase& kb, const QString& path, const CliArgs& args, OpenFor purpose);
// The same with a given password (nullopt: none), and with the repair of a file found damaged.
bool openExisting(KnowledgeBase& kb, const QString& path, const std::optional<QString>& password, OpenFor purpose,
                  bool repairIfDamaged);

}  // namespace kv::cli
