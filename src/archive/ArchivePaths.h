#pragma once
// Where an archive entry may be written. Archives come from anywhere: a name that climbs out
// ("..", an absolute path, a drive letter) would write outside the folder the user chose, so
// such names are refused; backslashes are taken as folder separators, as the tools that wrote
// them meant.

#include <QString>

#include <optional>

namespace kv {

// The entry name as a relative path of plain parts joined by "/" ("." parts dropped), or
// nullopt when it would leave the target folder or names nothing.
std::optional<QString> safeRelativePath(const QString& entryName);

// Whether a link stored at `linkPath` (relative to the target folder) with `target` as its
// destination stays inside the target folder.
bool linkStaysInside(const QString& linkPath, const QString& target);

}  // namespace kv
