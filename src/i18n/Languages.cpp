#include "i18n/Languages.h"

namespace kv::i18n {
namespace {
constexpr LanguageInfo languages[] = {
    {"English (US)", 0, "en", "English (US)"},
    {"Russian", 204, "ru", "\xd0\xa0\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9"},
    {"Svenska", 0, "sv", "Svenska"},
    {"Norsk (Bokm\xc3\xa5l)", 0, "nb", "Norsk (bokm\xc3\xa5l)"},
    {"German", 0, "de", "Deutsch"},
    {"Italian", 0, "it", "Italiano"},
    {"Francais", 0, "fr", "Fran\xc3\xa7" "ais"},
    {"Portuguese (Brazilian)", 0, "pt_BR", "Portugu\xc3\xaas (Brasil)"},
    {"Portuguese (Portuguese)", 0, "pt_PT", "Portugu\xc3\xaas (Portugal)"},
    {"Czech", 238, "cs", "\xc4\x8c" "e\xc5\xa1tina"},
    {"Dutch (NL)", 0, "nl", "Nederlands"},
    {"Slovak", 238, "sk", "Sloven\xc4\x8dina"},
    {"Farsi", 178, "fa", "\xd9\x81\xd8\xa7\xd8\xb1\xd8\xb3\xdb\x8c"},
    {"Lithuanian", 186, "lt", "Lietuvi\xc5\xb3"},
    {"Spanish", 0, "es", "Espa\xc3\xb1ol"},
    {"Ukrainian", 204, "uk", "\xd0\xa3\xd0\xba\xd1\x80\xd0\xb0\xd1\x97\xd0\xbd\xd1\x81\xd1\x8c\xd0\xba\xd0\xb0"},
    {"Turkish", 162, "tr", "T\xc3\xbcrk\xc3\xa7" "e"},
    {"Byelorussian", 204, "be", "\xd0\x91\xd0\xb5\xd0\xbb\xd0\xb0\xd1\x80\xd1\x83\xd1\x81\xd0\xba\xd0\xb0\xd1\x8f"},
    {"Chinese (Simplified)", 134, "zh_CN", "\xe4\xb8\xad\xe6\x96\x87\xef\xbc\x88\xe7\xae\x80\xe4\xbd\x93\xef\xbc\x89"},
    {"Hungarian", 238, "hu", "Magyar"},
    {"Polish", 238, "pl", "Polski"},
    {"Chinese (Big5)", 136, "zh_TW", "\xe4\xb8\xad\xe6\x96\x87\xef\xbc\x88\xe7\xb9\x81\xe9\xab\x94\xef\xbc\x89"},
    {"Romanian", 238, "ro", "Rom\xc3\xa2n\xc4\x83"},
    {"Finnish", 0, "fi", "Suomi"},
    {"Bulgarian", 204, "bg", "\xd0\x91\xd1\x8a\xd0\xbb\xd0\xb3\xd0\xb0\xd1\x80\xd1\x81\xd0\xba\xd0\xb8"},
    {"Hindi", 1, "hi", "\xe0\xa4\xb9\xe0\xa4\xbf\xe0\xa4\xa8\xe0\xa5\x8d\xe0\xa4\xa6\xe0\xa5\x80"},
    {"Thai", 222, "th", "\xe0\xb9\x84\xe0\xb8\x97\xe0\xb8\xa2"},
    {"Catalan", 0, "ca", "Catal\xc3\xa0"},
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
