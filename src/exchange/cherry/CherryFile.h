#pragma once
// Any CherryTree file, told apart by its content rather than its name: .ctb (SQLite), .ctd (XML),
// and .ctz/.ctx, the same two forms inside a 7-Zip archive, which CherryTree protects with a
// password. libarchive opens such archives only when they are not encrypted; otherwise the
// error says how to get a file that can be imported.

#include "common/Result.h"
#include "exchange/cherry/CherryTree.h"

namespace kv::exchange::cherry {

Result<Tree> readCherryFile(const QString& path);

}  // namespace kv::exchange::cherry
