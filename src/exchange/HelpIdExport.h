#pragma once
// The identifiers of notes as named constants for programmers: a Pascal unit or a C header with
// one constant HelpID<id> = <id> per note, the note's title as a comment above it, for the
// selected nodes and everything below the folders among them, depth first in tree order.
// Lines end in CR LF; titles are written as UTF-8, with what would break the file escaped: a
// line break becomes a blank, and "*/" in a C comment becomes "* /".

#include "common/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace kv {

class KnowledgeBase;

enum class HelpIdForm { Pascal, C };

struct HelpIdRequest {
    QList<qint64> selection;  // selected nodes in display order; RootNodeId for the whole file
    HelpIdForm form = HelpIdForm::Pascal;
    QString unitName;     // Pascal: the unit's name (see helpIdUnitName)
    QString rootCaption;  // the title the tree shows for the root item
};

// The whole text of the file. Ids without a row are skipped; a selected node below another
// selected one is written once, under its ancestor.
Result<QByteArray> HelpIdText(KnowledgeBase& kb, const HelpIdRequest& request);
// The same written to `path` (replacing a file there); the unit is named after the file.
Status ExportHelpIds(KnowledgeBase& kb, HelpIdRequest request, const QString& path);

// A Pascal identifier made from the file name without folder and extension: characters other
// than ASCII letters, digits and "_" become "_", and a leading digit gets a "_" in front.
QString helpIdUnitName(const QString& path);
// The form a file name asks for: C for ".h" (any case), else Pascal.
HelpIdForm helpIdFormForPath(const QString& path);

}  // namespace kv
