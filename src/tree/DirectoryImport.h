#pragma once
// Builds a branch of the tree from a folder on disk: the folder and each folder below it become
// folder nodes, each .txt, .md and .html file a document titled after the file. The whole import
// is one transaction: it lands complete or, on an error or a cancel, not at all.
//
// The note text is made by a pluggable function so that the importer does not depend on the
// note format; without one the documents keep an empty body (a note never opened). The folders
// are read first, every node made depth first (a folder, then what it holds); then the bodies
// are made on the thread pool, batch after batch, and written in order inside the import's
// transaction. As every node exists by then, a body may link to any other imported file.
//
// A scanner, when set, reads each file and folder before its node is made: the title and ID it
// asks for, and the local files it shows or links to (pictures, documents), which become attachments of its note.

#include "common/Result.h"
#include "tree/NodeRecord.h"

#include <QHash>
#include <QString>
#include <QStringList>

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

// What the import made for the files it read, for a body maker that turns links between the
// files into links between the notes. Paths are absolute and clean (QDir::cleanPath).
class ImportedFiles {
public:
    // The node made for the file at `path`; nullopt when that file was not imported.
    std::optional<qint64> nodeOf(const QString& path) const;
    // The name ("Attach:\<id><ext>", for a picture or a link target) of the attachment made in
    // note `nodeId` from the file at `path`; empty when there is none.
    QString attachmentOf(qint64 nodeId, const QString& path) const;

    void addNode(const QString& path, qint64 nodeId) { m_nodes.insert(path, nodeId); }
    void addAttachment(qint64 nodeId, const QString& path, const QString& name) {
        m_attachments.insert(attachmentKey(nodeId, path), name);
    }

private:
    static QString attachmentKey(qint64 nodeId, const QString& path) { return QString::number(nodeId) + u'|' + path; }
    QHash<QString, qint64> m_nodes;
    QHash<QString, QString> m_attachments;
};

// A body maker that sees the whole import: the file, the note made for it and the other files.
// Called on worker threads like NoteBodyMaker; `files` is complete and no longer changes.
using LinkingBodyMaker = std::function<Result<std::optional<QByteArray>>(const QString& filePath, qint64 nodeId,
                                                                         const ImportedFiles& files)>;

// What a file or folder asks for before its node is made. Read on the import's own thread.
struct ImportFacts {
    QString title;             // empty: the name on disk
    std::optional<qint64> id;  // the node ID asked for; used only with setKeepIds
    QStringList attachments;   // local files the text shows or links to that are no notes, absolute and clean
    bool skip = false;         // the entry makes no node (a folder of files the pages use)
};
using ImportScanner = std::function<Result<ImportFacts>(const QFileInfo& entry)>;

struct DirectoryImportResult {
    qint64 topId = 0;   // the node made for the folder itself (setContentsOnly: the first node made)
    int nodeCount = 0;  // every node made, the top one included
};

class DirectoryImport {
public:
    explicit DirectoryImport(KnowledgeBase& kb);

    void setBodyMaker(NoteBodyMaker maker);
    void setBodyMaker(LinkingBodyMaker maker) { m_bodyMaker = std::move(maker); }
    void setScanner(ImportScanner scanner) { m_scanner = std::move(scanner); }
    void setProgress(Progress& progress) { m_progress = &progress; }
    // Nodes whose source asks for an ID get it (each must be higher than every ID before it), and
    // such siblings come first, in the order of their IDs. For files built from sources that other
    // programs address by ID; importing into a knowledge base in use leaves IDs to the file.
    void setKeepIds(bool keep) { m_keepIds = keep; }
    // The entries of the folder go to the placement themselves, without a node for the folder.
    void setContentsOnly(bool contentsOnly) { m_contentsOnly = contentsOnly; }
    // The creation time of every node made (a day count); the time of the run when not set.
    void setTime(double dayCount) { m_time = dayCount; }

    // Imports `dir` at `placement` relative to `targetId`. Symbolic links and hidden entries are
    // skipped, so the import never leaves the folder it was given.
    Result<DirectoryImportResult> run(const QString& dir, qint64 targetId, Placement placement);

    // Files that become documents: .txt, .md and .html, in any letter case.
    static bool isNoteFile(const QFileInfo& file);

private:
    KnowledgeBase& m_kb;
    LinkingBodyMaker m_bodyMaker;
    ImportScanner m_scanner;
    Progress* m_progress = nullptr;
    bool m_keepIds = false;
    bool m_contentsOnly = false;
    std::optional<double> m_time;
};

}  // namespace kv
