#pragma once
// The importers of files into the open knowledge base. The Import command's open-file dialog
// lists every registered kind beside its own, and hands a chosen file to the importer of its
// suffix, so that a new source format needs no change to the command.

#include "common/Result.h"
#include "tree/NodeRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace kv {
class KnowledgeBase;
}

namespace kv::exchange {

struct FileImportJob {
    QWidget* window = nullptr;  // parent of the importer's prompts and progress
    KnowledgeBase* target = nullptr;
    qint64 targetId = RootNodeId;
    Placement placement = Placement::LastChild;
    QString path;
};

struct FileImporter {
    QString filter;        // one open-file dialog filter, "Name (*.a *.b)"
    QStringList suffixes;  // lower case, without the dot
    // The new top-level nodes in tree order; a silent error (Cancelled) when the user stopped it.
    std::function<Result<QList<qint64>>(const FileImportJob&)> run;
};

// A later registration for the same filter replaces the earlier one.
void registerFileImporter(FileImporter importer);

// Every registered importer, in the order of registration.
QList<const FileImporter*> fileImporters();

// The importer for the file's suffix, else nullptr.
const FileImporter* fileImporterFor(const QString& path);

}  // namespace kv::exchange
