#pragma once
// Puts a CherryTree file's nodes into the open knowledge base at a target and placement, in the
// file's tree order. A node without children becomes a document; a node with children becomes a
// folder, holding first a document of the same title with its text when it has any. Links to a
// node go to the note that carries its text (to the folder when it has none).
//
// The source is read whole before the knowledge base is touched, so a damaged or foreign file
// changes nothing. The nodes are written in batches, one transaction each; a cancel (checked
// between nodes) or a failure keeps every node written before it whole, with its text and
// attachments. Links to nodes written later are filled in once those exist.

#include "common/Result.h"
#include "editor/note/NoteBody.h"
#include "exchange/cherry/CherryTree.h"
#include "tree/NodeRecord.h"

#include <QList>

namespace kv {
class KnowledgeBase;
class Progress;
}  // namespace kv

namespace kv::exchange::cherry {

struct CherryImportResult {
    QList<qint64> tops;  // the new top nodes, in tree order
    int nodeCount = 0;   // every node made, the documents of folders included
};

class CherryImport {
public:
    explicit CherryImport(KnowledgeBase& kb);

    void setProgress(Progress& progress) { m_progress = &progress; }
    // What the new notes are set up with; by default the program's settings.
    void setNewNoteSettings(editor::NewNoteSettings settings) { m_newNote = std::move(settings); }
    // Source nodes per transaction.
    void setBatchSize(int nodes) { m_batchSize = std::max(1, nodes); }

    Result<CherryImportResult> run(const Tree& tree, qint64 targetId, Placement placement);
    // Reads the file (any CherryTree form) and imports it.
    Result<CherryImportResult> importFile(const QString& path, qint64 targetId, Placement placement);

private:
    KnowledgeBase& m_kb;
    Progress* m_progress = nullptr;
    std::optional<editor::NewNoteSettings> m_newNote;
    int m_batchSize = 200;
};

}  // namespace kv::exchange::cherry
