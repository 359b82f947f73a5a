/*
 * Keeps registered exporters in one map keyed by format, created on first use so registrations at
 * start-up find it ready; a lookup returns one only when it has a run function and its
 * availability check passes.
 */
#include "exchange/BranchExport.h"

#include <map>

namespace kv::exchange {
namespace {
std::map<ExportFormat, BranchExporter>& exporters() {
    static std::map<ExportFormat, BranchExporter> all;
    return all;
}
}  // namespace

void registerBranchExporter(BranchExporter exporter) {
    const ExportFormat format = exporter.format;
    exporters()[format] = std::move(exporter);
}

const BranchExporter* branchExporter(ExportFormat format) {
    const auto found = exporters().find(format);
    if (found == exporters().end() || !found->second.run)
        return nullptr;
    if (found->second.available && !found->second.available())
        return nullptr;
    return &found->second;
}

}  // namespace kv::exchange
