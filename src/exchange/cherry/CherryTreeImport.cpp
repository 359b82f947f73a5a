/*
 * Hooks CherryTree files into the generic file import. Registration records a dialog filter, the
 * accepted suffixes and a run function. The run function checks that a knowledge base is open,
 * takes the progress window and hands the file to the CherryTree importer, answering the ids of
 * the new top nodes.
 */
#include "exchange/cherry/CherryTreeImport.h"

#include "exchange/FileImport.h"
#include "exchange/cherry/CherryImport.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "store/ProgressForm.h"

namespace kv::exchange {
namespace {

Result<QList<qint64>> runCherryTreeImport(const FileImportJob& job) {
    if (!job.target)
        return makeError(Failed, QStringLiteral("No knowledge base is open."));
    // The progress window also serves as a lock: a null result means another long operation holds
    // it, so the import stops with Busy and nothing is read.
    auto progress = ProgressForm::create(job.window, i18n::asTitle(i18n::own(i18n::OwnText::Import)));
    if (!progress)
        return makeError(Busy, QStringLiteral("Another long operation is running."));
    cherry::CherryImport import(*job.target);
    import.setProgress(*progress);
    auto imported = import.importFile(job.path, job.targetId, job.placement);
    if (!imported)
        return imported.error();
    return imported->tops;
}

}  // namespace

void registerCherryTreeImport() {
    FileImporter importer;
    importer.filter = QStringLiteral("CherryTree (*.ctb *.ctd *.ctz *.ctx)");
    importer.suffixes = {QStringLiteral("ctb"), QStringLiteral("ctd"), QStringLiteral("ctz"), QStringLiteral("ctx")};
    importer.run = runCherryTreeImport;
    registerFileImporter(std::move(importer));
}

}  // namespace kv::exchange
