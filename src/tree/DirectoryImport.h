#pragma once
// Builds a branch of the tree from a folder on disk: the folder and each folder below it become
// folder nodes, each .txt, .md and .html file a document titled after the file. The whole import
// is one transaction: it lands complete or, on an error or a cancel, not at all.
//
// The note text is made by a pluggable function so that the importer does not depend on the
// note format; without one the documents keep an empty body (a note never opened). The bodies of
// a batch of documents are made on the thread pool while the folders are read on, and written
// in order, inside the import's transaction, as each batch is done.

#include "common/Result.h"
#include "tree/NodeRecord.h"

#include <QString>

#include <functional>
#include <optional>

class QFileInfo;

namespace kv {

class KnowledgeBase;
class Progress;

// The stored body (NODE.TXT) of the new document made from the file at `filePath`; nullopt keeps
// the body empty. Called on worker threads, several at once, so it must be thread-safe. An error
// ends the import and undoes it.
using NoteBodyMaker = std::function<Result<std::optional<QByteArray>>(const QString& filePath)>;

struct DirectoryImportResult {
    qint64 topId = 0;   // the node made for the folder itself
    int nodeCount = 0;  // every node made, the top one included
};

class DirectoryImport {
public:
    explicit DirectoryImport(KnowledgeBase& kb);

    void setBodyMaker(NoteBodyMaker maker) { m_bodyMaker = std::move(maker); }
    void setProgress(Progress& progress) { m_progress = &progress; }

    // Imports `dir` at `placement` relative to `targetId`. Symbolic links and hidden entries are
    // skipped, so the import never leaves the folder it was given.
    Result<DirectoryImportResult> run(const QString& dir, qint64 targetId, Placement placement);

    // Files that become documents: .txt, .md and .html, in any letter case.
    static bool isNoteFile(const QFileInfo& file);

private:
    KnowledgeBase& m_kb;
    NoteBodyMaker m_bodyMaker;
    Progress* m_progress = nullptr;
};

}  // namespace kv
