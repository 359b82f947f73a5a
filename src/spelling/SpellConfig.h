#pragma once
// The spelling configuration of one knowledge base: the options and the active main
// dictionaries, kept in its INFO table as "SpellCheck" + key, so that every knowledge base has
// its own.

#include <QString>
#include <QStringList>

namespace kv {
class KnowledgeBase;
}

namespace kv::spelling {

struct SpellOptions {
    bool liveSpelling = false;
    bool liveCorrection = true;
    bool ignoreCapitals = false;       // words in capitals ("NASA")
    bool ignoreNumbers = false;        // words with digits ("mp3")
    bool ignoreHtml = false;           // tags and entities
    bool ignoreInternet = true;        // web and mail addresses, paths
    bool ignoreQuoted = false;         // lines that start with the quote character ">"
    bool ignoreAbbreviations = true;   // words the dictionary knows with a full stop, short words in capitals
    bool primaryOnly = false;          // only the first active dictionary
    bool reportRepeated = true;        // "the the"
    bool reportDoubleCapitals = true;  // "THe"

    bool operator==(const SpellOptions&) const = default;
};

struct SpellConfig {
    SpellOptions options;
    QStringList dictionaries;  // names of the active main dictionaries, the primary first

    bool operator==(const SpellConfig&) const = default;
};

// The value of "_FirstRun" that makes the next read choose the dictionary by the interface
// language (also what a knowledge base without the entry reads).
inline const QString kFirstRunPending = QStringLiteral("-");

// Reads the configuration. `firstRunDictionary` is the dictionary to start with when the
// knowledge base has none chosen yet ("_FirstRun" missing or "-"); empty leaves the list empty.
SpellConfig readSpellConfig(KnowledgeBase& kb, const QString& firstRunDictionary);
// Writes every value and marks the first run done. Nothing is written to a read-only knowledge
// base (the store refuses); the first failure is returned.
bool writeSpellConfig(KnowledgeBase& kb, const SpellConfig& config);

}  // namespace kv::spelling
