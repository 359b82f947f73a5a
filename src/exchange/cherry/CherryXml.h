#pragma once
// The XML of CherryTree: a whole .ctd file, and the pieces a .ctb keeps in its columns (a rich
// text node's runs, a table's rows). Damaged XML is Damaged; a well-formed file of another kind
// is NotAKnowledgeBase.

#include "common/Result.h"
#include "exchange/cherry/CherryTree.h"

namespace kv::exchange::cherry {

// A .ctd file's content; `path` goes into errors.
Result<Tree> readCherryXml(const QByteArray& bytes, const QString& path);

// The runs of a rich text node as a .ctb stores them: <node><rich_text ...>...</rich_text></node>.
Status readRichTextXml(const QString& xml, Node& node, const QString& path);

// The rows of a table as a .ctb stores them (<table><row><cell>...), header row first.
Result<QList<QStringList>> readTableXml(const QString& xml, const QString& path);

}  // namespace kv::exchange::cherry
