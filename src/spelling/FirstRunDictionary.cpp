/*
 * Holds a fixed table of interface languages with their starting dictionaries, and looks up the
 * dictionary for one of them. firstRunDictionary stops at the first entry whose language name
 * equals the given name exactly, case included. It prefers the entry's ownDictionary when that
 * exact name is installed. Otherwise matchDictionary picks the table's dictionary, or failing that
 * one of the same language.
 */
#include "spelling/FirstRunDictionary.h"

namespace kv::spelling {
namespace {

// Language names are UTF-8 and read with fromUtf8; dictionary codes are read as Latin-1.
const FirstRunEntry kTable[] = {
    {"German", "de_DE", nullptr},
    {"English (US)", "en_US", nullptr},
    {"Byelorussian", "ru_RU", "be_BY"},
    {"Russian", "ru_RU", nullptr},
    {"Ukrainian", "ru_RU", "uk_UA"},
    {"Chinese (Big5)", "en_GB", nullptr},
    {"Chinese (Simplified)", "en_GB", nullptr},
    {"Farsi", "en_GB", nullptr},
    {"Romanian", "en_GB", "ro_RO"},
    {"Turkish", "en_GB", "tr_TR"},
    {"Czech", "cs_CZ", nullptr},
    {"Slovak", "cs_CZ", "sk_SK"},
    {"Dutch (NL)", "nl_NL", nullptr},
    {"Spanish", "es_ES", nullptr},
    {"Francais", "fr_FR", nullptr},
    {"Hungarian", "hu_HU", nullptr},
    {"Finnish", "fi_FI", nullptr},
    {"Bulgarian", "bg_BG", nullptr},
    {"Italian", "it_IT", nullptr},
    {"Lithuanian", "et_EE", "lt_LT"},
    {"Norsk (Bokm\xc3\xa5l)", "nb_NO", nullptr},
    {"Polish", "pl_PL", nullptr},
    {"Portuguese (Portuguese)", "pt_BR", "pt_PT"},
    {"Svenska", "sv_SE", nullptr},
    {"Catalan", "ca_ES", nullptr},
};

// Only the exact dictionary counts here: a regional variant of another country is no better
// than the table's own choice.
const DictionaryFile* exactly(const QList<DictionaryFile>& found, const char* name) {
    for (const DictionaryFile& file : found)
        if (file.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return &file;
    return nullptr;
}

}  // namespace

std::span<const FirstRunEntry> firstRunTable() {
    return kTable;
}

// Example "Slovak": with "sk_SK" installed it returns "sk_SK". Without it, matchDictionary tries
// "cs_CZ", then "cs", then any "cs_" dictionary, and returns empty when none is found.
QString firstRunDictionary(const QString& interfaceLanguage, const QList<DictionaryFile>& found) {
    for (const FirstRunEntry& entry : kTable) {
        if (QString::fromUtf8(entry.language) != interfaceLanguage)
            continue;
        if (entry.ownDictionary)
            if (const DictionaryFile* own = exactly(found, entry.ownDictionary))
                return own->name;
        const DictionaryFile* chosen = matchDictionary(found, QLatin1String(entry.dictionary));
        // Returns at the first matching entry, even with an empty result; later entries are never
        // tried.
        return chosen ? chosen->name : QString();
    }
    return {};
}

}  // namespace kv::spelling
