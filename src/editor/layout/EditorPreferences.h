#pragma once
// The editor's display switches that each knowledge base keeps in its INFO entries. One table
// names the entry of every member; reading and writing both walk it, so a new switch is one
// member and one line of the table.

#include "common/Result.h"

namespace kv {
class KnowledgeBase;
}

namespace kv::editor {

struct EditorPreferences {
    int pageScrollWidth = 150;
    bool thumbnails = false;
    bool showGridLines = true;
    bool specialCharacters = false;
    bool showAnchors = true;
    bool horizRuler = true;
    bool vertRuler = true;
    bool marginsRect = false;

    bool operator==(const EditorPreferences&) const = default;
};

// The stored values over `defaults`: an entry that is missing or holds no value of its kind
// keeps the default. A file that cannot be read is an error.
Result<EditorPreferences> ReadEditorPreferences(KnowledgeBase& kb, const EditorPreferences& defaults = {});
// Every value in one transaction: all are stored, or none and the error. A read-only knowledge
// base answers ReadOnlyFile.
Status WriteEditorPreferences(KnowledgeBase& kb, const EditorPreferences& preferences);

}  // namespace kv::editor
