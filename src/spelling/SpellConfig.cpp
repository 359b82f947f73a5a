/*
 * Maps SpellOptions fields to INFO keys through one table used by both read and write, so each
 * option has a single key name. Reading falls back to each field's default for a missing key. On
 * the first run it takes the given dictionary instead of the stored list.
 */
#include "spelling/SpellConfig.h"

#include "store/KnowledgeBase.h"

namespace kv::spelling {
namespace {

const QString kPrefix = QStringLiteral("SpellCheck");

struct OptionKey {
    const char* key;
    bool SpellOptions::*field;
};

// The stored key is kPrefix plus the suffix, e.g. 'SpellCheckLiveSpell'.
const OptionKey kOptionKeys[] = {
    {"LiveSpell", &SpellOptions::liveSpelling},
    {"LiveCorrect", &SpellOptions::liveCorrection},
    {"IgnoreCapitals", &SpellOptions::ignoreCapitals},
    {"IgnoreNumbers", &SpellOptions::ignoreNumbers},
    {"IgnoreHtml", &SpellOptions::ignoreHtml},
    {"IgnoreInternet", &SpellOptions::ignoreInternet},
    {"IgnoreQuoted", &SpellOptions::ignoreQuoted},
    {"IgnoreAbbreviations", &SpellOptions::ignoreAbbreviations},
    {"PrimaryOnly", &SpellOptions::primaryOnly},
    {"ReportRepeated", &SpellOptions::reportRepeated},
    {"ReportDoubleCaps", &SpellOptions::reportDoubleCapitals},
};

QString keyOf(const char* key) {
    return kPrefix + QLatin1String(key);
}

}  // namespace

SpellConfig readSpellConfig(KnowledgeBase& kb, const QString& firstRunDictionary) {
    SpellConfig config;
    for (const OptionKey& option : kOptionKeys)
        config.options.*option.field = kb.ReadInfoBool(keyOf(option.key), config.options.*option.field);
    // A missing _FirstRun reads as kFirstRunPending, so a knowledge base never written takes this
    // path.
    if (kb.ReadInfo(keyOf("_FirstRun"), kFirstRunPending) == kFirstRunPending) {
        if (!firstRunDictionary.isEmpty())
            config.dictionaries = QStringList{firstRunDictionary};
    } else {
        // Empty parts are skipped, so the ';' written for an empty list reads back as no
        // dictionaries.
        config.dictionaries = kb.ReadInfo(keyOf("MainDictionaries")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    return config;
}

bool writeSpellConfig(KnowledgeBase& kb, const SpellConfig& config) {
    bool ok = true;
    // Each write comes before '&& ok', so every key is still written after a failure; ok ends
    // false if any write failed.
    for (const OptionKey& option : kOptionKeys)
        ok = kb.WriteInfoBool(keyOf(option.key), config.options.*option.field).ok() && ok;
    // An empty list is a choice too: it is kept as ";" so that it reads back as empty.
    const QString list = config.dictionaries.join(QLatin1Char(';'));
    ok = kb.WriteInfo(keyOf("MainDictionaries"), list.isEmpty() ? QStringLiteral(";") : list).ok() && ok;
    ok = kb.WriteInfo(keyOf("_FirstRun"), QStringLiteral("0")).ok() && ok;
    return ok;
}

}  // namespace kv::spelling
