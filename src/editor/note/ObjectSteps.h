#pragma once
// Stepping through a document object by object (tables, pictures, headings, links, footnote
// and endnote marks): where the next or previous object of a kind starts.

#include <optional>

class QTextDocument;

namespace kv::editor {

enum class BrowseKind { Pages, Tables, Pictures, Headlines, Hyperlinks, Text, Footnotes, Endnotes };

// The position of the first object of `kind` that starts after `from` (forward) or before it
// (backward); nullopt when there is none. Pages and Text are stepped by the editor itself.
std::optional<int> nextObjectPosition(const QTextDocument& doc, BrowseKind kind, int from, bool forward);

}  // namespace kv::editor
