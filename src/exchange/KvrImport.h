#pragma once
// Import of another .kvr file into the open knowledge base at a placement relative to a target
// node: every node and attachment gets a new identity, attachment folders follow their rows,
// and the links of the copied notes are rewritten to the new identities (see NoteLinkRewrite).
//
// Nodes are copied in transactions of a batch each, every node with its attachments: a cancel
// keeps every node copied before it whole, and no attachment without its note. A failure (a
// source that turns out to be damaged, a full disk) takes back what this import had added, so
// that the open knowledge base is as it was. The source is only read.

#include "common/Result.h"
#include "tree/NodeRecord.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace kv {

class KnowledgeBase;
class Progress;

struct KvrImportResult {
    QList<qint64> tops;             // the new top nodes, in tree order
    QHash<qint64, qint64> nodeMap;  // source node id -> new id
    int attachments = 0;            // rows, continuation rows of large files included
    bool cancelled = false;         // stopped by the user; what is listed above stays
};

class KvrImport {
public:
    explicit KvrImport(KnowledgeBase& target);
    void setProgress(Progress& progress) { m_progress = &progress; }
    // Asked while the password does not open an encrypted source: the typed password, or
    // nullopt to give up (the import then ends silently with PasswordCancelled).
    void setPasswordPrompt(std::function<std::optional<QString>(const QString& path)> ask) {
        m_askPassword = std::move(ask);
    }

    // Opens `path` for reading only and imports it. NotAKnowledgeBase, Damaged or an open error
    // leave the target untouched.
    Result<KvrImportResult> run(const QString& path, qint64 targetId, Placement placement);
    // The same from a source that is open already.
    Result<KvrImportResult> run(KnowledgeBase& source, qint64 targetId, Placement placement);

    // Opens a source the way run() does.
    Status openSource(KnowledgeBase& source, const QString& path);

private:
    KnowledgeBase& m_target;
    Progress* m_progress = nullptr;
    std::function<std::optional<QString>(const QString& path)> m_askPassword;
};

}  // namespace kv
