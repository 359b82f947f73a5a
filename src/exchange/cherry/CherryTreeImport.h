#pragma once
// The Import command's entry for CherryTree files (.ctb, .ctd, .ctz, .ctx): the import runs
// under the progress window and answers the new top nodes.

namespace kv::exchange {

// Called once at start-up.
void registerCherryTreeImport();

}  // namespace kv::exchange
