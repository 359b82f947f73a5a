#pragma once
// The Unicode blocks the Symbol dialog offers, with their ranges, and the forms in which a
// character's code is shown and typed ("U+20AC"). Block names are proper names and stay English;
// the first entry, "All", covers the first two planes.

#include <QString>

#include <optional>
#include <span>

namespace kv::editor {

struct UnicodeBlock {
    const char* name;
    char32_t first;
    char32_t last;
};

std::span<const UnicodeBlock> unicodeBlocks();
// The first named block that holds `codePoint`; 0 ("All") when none does.
int unicodeBlockOf(char32_t codePoint);

// True for a character that can be put into text: assigned (or private use), no control
// character, no surrogate half, nothing beyond Unicode.
bool isInsertableCharacter(char32_t codePoint);
// "U+00A9", "U+1F600".
QString characterCodeText(char32_t codePoint);
// Reads "20AC", "u+20ac", "U+1F600" (hexadecimal); nullopt for anything else or a character
// that cannot be inserted.
std::optional<char32_t> parseCharacterCode(const QString& text);

}  // namespace kv::editor
