#pragma once
// What a stored note points at: the targets of its links and the names of its pictures, and
// the anchors other notes' links may name.

#include "common/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

class QTextDocument;

namespace kv {
class KnowledgeBase;
}

namespace kv::editor {

struct NoteLink {
    QString target;  // the link target, or the picture's file name
    bool picture = false;
};

// Links and pictures in document order (table cells included); a link spread over several
// runs of formatting counts once.
QList<NoteLink> collectNoteLinks(const QTextDocument& doc);

// The body of a stored note in `doc`; false when it cannot be read.
Status ReadNoteInto(KnowledgeBase& kb, qint64 note, QTextDocument& doc);
// The anchor names of a stored note, in their order.
Result<QStringList> ReadNoteAnchors(KnowledgeBase& kb, qint64 note);

}  // namespace kv::editor
