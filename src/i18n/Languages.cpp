#include "i18n/Languages.h"

namespace kv::i18n {
namespace {
constexpr LanguageInfo languages[] = {
    {"English (US)", 0, "en"},
    {"Russian", 204, "ru"},
    {"Svenska", 0, "sv"},
    {"Norsk (Bokm\xc3\xa5l)", 0, "nb"},
    {"German", 0, "de"},
    {"Italian", 0, "it"},
    {"Francais", 0, "fr"},
    {"Portuguese (Brazilian)", 0, "pt_BR"},
    {"Portuguese (Portuguese)", 0, "pt_PT"},
    {"Czech", 238, "cs"},
    {"Dutch (NL)", 0, "nl"},
    {"Slovak", 238, "sk"},
    {"Farsi", 178, "fa"},
    {"Lithuanian", 186, "lt"},
    {"Spanish", 0, "es"},
    {"Ukrainian", 204, "uk"},
    {"Turkish", 162, "tr"},
    {"Byelorussian", 204, "be"},
    {"Chinese (Simplified)", 134, "zh_CN"},
    {"Hungarian", 238, "hu"},
    {"Polish", 238, "pl"},
    {"Chinese (Big5)", 136, "zh_TW"},
    {"Romanian", 238, "ro"},
    {"Finnish", 0, "fi"},
    {"Bulgarian", 204, "bg"},
    {"Hindi", 1, "hi"},
    {"Thai", 222, "th"},
    {"Catalan", 0, "ca"},
};
}  // namespace

std::span<const LanguageInfo> languageList() { return languages; }

const LanguageInfo* findLanguage(const QString& name)
{
    for (const LanguageInfo& language : languages)
        if (name == QString::fromUtf8(language.name))
            return &language;
    return nullptr;
}

const LanguageInfo& defaultLanguage() { return languages[0]; }

}  // namespace kv::i18n
