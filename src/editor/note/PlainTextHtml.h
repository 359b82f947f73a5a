#pragma once
// Plain text as the stored HTML of a note body, written directly in the form that Qt's rich
// text gives the same text, so that a large text file becomes a note in time and memory in
// proportion to its size: going through a QTextDocument takes about fifty bytes of memory per
// character and much longer.

#include "editor/note/NoteDocument.h"

#include <QString>

#include <optional>

namespace kv::editor {

// The stored body HTML of `text`, byte for byte what a document loaded with `layout`'s default
// font and set to the text would store. nullopt when the text holds characters that rich text
// treats as more than text (control characters, object and frame marks): the caller converts
// those through a QTextDocument.
std::optional<QString> plainTextStoredHtml(const QString& text, const PageLayout& layout);

}  // namespace kv::editor
