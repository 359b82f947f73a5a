#pragma once
// Opening a knowledge base from the command line. Passwords come from the first line of stdin
// (--password-stdin) or KVR_PASSWORD, never from the command line.

#include "cli/CliCommand.h"
#include "store/KnowledgeBase.h"

namespace kv::cli {

enum class OpenFor { Reading, Writing };

// The password given to this run, if any; read from stdin at most once.
std::optional<QString> suppliedPassword(const CliArgs& args);

// Opens an existing file. Prints the failure and returns false; a refused password prints
// "wrong password". Writing also fails for a read-only knowledge base.
bool openExisting(KnowledgeBase& kb, const QString& path, const CliArgs& args, OpenFor purpose);

}  // namespace kv::cli
