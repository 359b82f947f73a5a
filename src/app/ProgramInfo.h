#pragma once
// The answers of `kelvora --help` and `kelvora --version`. They are given before the application
// object exists, so they work without a display (in scripts, package checks and man-page builds).
// The help text is also the source of the manual page.

#include <QString>
#include <QStringList>

#include <optional>

namespace kv {

// The text to print for an information request among `args` (without the program name), or
// nothing when the arguments ask for the program itself. --help wins over --version.
std::optional<QString> programInfoRequest(const QStringList& args);

QString programHelpText();
QString programVersionText();

}  // namespace kv
