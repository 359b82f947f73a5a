#pragma once
// Reading a .ctb file: CherryTree's SQLite form, with its tables node, children, image, grid and
// codebox (bookmark holds nothing a note keeps). The file is opened read-only and only read.

#include "common/Result.h"
#include "exchange/cherry/CherryTree.h"

namespace kv::exchange::cherry {

// The tree of the .ctb at `path`; `shownPath` names the file in errors (the archive a file came
// from, for one unpacked to a temporary file).
Result<Tree> readCherryDatabase(const QString& path, const QString& shownPath);

}  // namespace kv::exchange::cherry
