/*
 * Keeps the registered file importers in one process-wide list. Registration extends it or updates
 * it in place, and lookups walk it in order.
 */
#include "exchange/FileImport.h"

#include <QFileInfo>

#include <vector>

namespace kv::exchange {
namespace {
std::vector<FileImporter>& importers() {
    static std::vector<FileImporter> all;
    return all;
}
}  // namespace

void registerFileImporter(FileImporter importer) {
    // A known filter is replaced in place, so its position in the list stays.
    for (FileImporter& known : importers()) {
        if (known.filter == importer.filter) {
            known = std::move(importer);
            return;
        }
    }
    importers().push_back(std::move(importer));
}

QList<const FileImporter*> fileImporters() {
    QList<const FileImporter*> out;
    for (const FileImporter& importer : importers())
        out.append(&importer);
    return out;
}

const FileImporter* fileImporterFor(const QString& path) {
    // Only the part after the last dot counts, lower-cased: "Notes.TAR.GZ" looks for "gz". The
    // first importer listing that suffix wins.
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const FileImporter& importer : importers())
        if (importer.suffixes.contains(suffix))
            return &importer;
    return nullptr;
}

}  // namespace kv::exchange
