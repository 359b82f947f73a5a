#pragma once
// Export of branches of the open knowledge base into a new .kvr file that keeps every identity,
// so that links between the exported notes and to their attachments stay valid. The tops of the
// export get the places 0, 1, 2, ... of the new file's top level in the order given; everything
// below them keeps its place. Nodes are written in transactions of a batch each: a cancel leaves
// the new file with every node copied so far, complete with its attachments.

#include "common/Result.h"

#include <QList>
#include <QString>

namespace kv {

class KnowledgeBase;
class Progress;
struct NewPassword;

struct KvrExportResult {
    int nodes = 0;
    int attachments = 0;  // rows, continuation rows of large files included
};

class KvrExport {
public:
    explicit KvrExport(KnowledgeBase& source);
    void setProgress(Progress& progress) { m_progress = &progress; }

    // Writes the branches of `exportList` (RootNodeId: the whole tree) into a new file at `path`
    // with the password and cipher of `password` (an empty password: not encrypted). A file
    // already at `path` is replaced, unless it is the open knowledge base itself. Ids below
    // another id of the list, and ids without a row, are skipped.
    Result<KvrExportResult> run(const QList<qint64>& exportList, const QString& path, const NewPassword& password);

    // The tops of `ids` in their order: every id that has no ancestor in the list.
    static Result<QList<qint64>> topsOf(KnowledgeBase& kb, const QList<qint64>& ids);

private:
    KnowledgeBase& m_source;
    Progress* m_progress = nullptr;
};

// Whether two paths name the same file (the open knowledge base as an export's destination or
// an import's source).
bool isSameFile(const QString& a, const QString& b);

}  // namespace kv
