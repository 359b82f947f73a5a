#pragma once
// A note's HTML for use outside the program: pictures stored as attachments ("Attach:\<id><ext>")
// are written as files into a folder and the sources point at them there.

#include "common/Result.h"

#include <QString>

namespace kv {
class KnowledgeBase;
}

namespace kv::editor {

// Writes every attachment picture that `html` names into `folder` (made when missing) as
// <id><ext>, and returns the HTML with those sources replaced by `folder` + "/" + <id><ext>. A
// picture whose attachment is gone (or holds nothing) keeps its source. Fails when a file cannot
// be written.
Result<QString> WritePicturesBeside(KnowledgeBase& kb, const QString& html, const QString& folder);

}  // namespace kv::editor
