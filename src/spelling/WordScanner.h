#pragma once
// Finds the words of a paragraph's text that the spelling checks, with the options' rules for
// what is skipped (addresses, tags, quoted lines, words with digits or in capitals) and what is
// reported besides unknown words (a word repeated, two capitals at the start).

#include "spelling/SpellConfig.h"

#include <QList>
#include <QString>

#include <functional>

namespace kv::spelling {

struct TextRange {
    int start = 0;
    int length = 0;
    int end() const { return start + length; }
    bool operator==(const TextRange&) const = default;
};

enum class SpellFault { Unknown, Repeated, DoubleCapital };

struct Misspelling {
    TextRange range;
    SpellFault fault = SpellFault::Unknown;
    bool operator==(const Misspelling&) const = default;
};

// The words of `text` in order: letters, digits and marks, with apostrophes inside a word
// ("don't"); hyphens and every other character separate words.
QList<TextRange> wordsOf(const QString& text);

// The faults of `text` under `options`; `accepts` tells whether the dictionaries know a word.
QList<Misspelling> findMisspellings(const QString& text, const SpellOptions& options,
                                    const std::function<bool(const QString&)>& accepts);

// The word that contains position `at` of `text` (or ends there); an empty range when none.
TextRange wordAt(const QString& text, int at);

// Whether `ch` ends a word for auto-correction: white space, punctuation and symbols.
bool isWordDelimiter(QChar ch);

}  // namespace kv::spelling
