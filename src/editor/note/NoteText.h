#pragma once
// The note text in NODE.TXT of the open knowledge base: whole blobs in and out, by node id.
// A missing row is NotFound, not a failure of the store; writing to a read-only knowledge base
// is refused with ReadOnlyFile and changes nothing.

#include "common/Result.h"

#include <QByteArray>
#include <QString>

namespace kv {
class KnowledgeBase;
}

namespace kv::editor {

// The whole TXT blob; empty for a note that was never opened.
Result<QByteArray> ReadNoteText(KnowledgeBase& kb, qint64 nodeId);
// Replaces the TXT blob; the change is committed (and flushed) before this returns.
Status WriteNoteText(KnowledgeBase& kb, qint64 nodeId, const QByteArray& blob);

}  // namespace kv::editor
