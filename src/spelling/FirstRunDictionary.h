#pragma once
// The main dictionary a knowledge base starts with, chosen by the interface language the first
// time its spelling configuration is read.

#include "spelling/DictionaryFolders.h"

#include <span>

namespace kv::spelling {

struct FirstRunEntry {
    const char* language;    // the interface language's name, as stored in the settings
    const char* dictionary;  // the dictionary this language starts with
    // The user's own language's dictionary, taken instead when installed; nullptr when the
    // dictionary above is already the language's own.
    const char* ownDictionary;
};

// The whole table, in one place, with its odd choices (Lithuanian starts with Estonian, Slovak
// with Czech, several languages with British English).
std::span<const FirstRunEntry> firstRunTable();

// The dictionary name to start with for `interfaceLanguage`, among the installed `found`; empty
// when the language has no entry or its dictionary is not installed.
QString firstRunDictionary(const QString& interfaceLanguage, const QList<DictionaryFile>& found);

}  // namespace kv::spelling
