/*
 * Holds the fixed table of interface languages and lookups on it. The array order is the menu
 * order, and the first entry is the default, so reordering changes both. Names are compared
 * exactly against each entry's UTF-8 name, and native names are stored as UTF-8 byte escapes.
 */
#include "i18n/Languages.h"

namespace kv::i18n {
namespace {
// Each entry lists name, font character set, folder and native name. The name is what the settings
// store, so renaming an entry makes an old stored name fall back to English. The "fa" folder is
// the one LanguageMenu switches to right to left.
constexpr LanguageInfo languages[] = {
    {"English (US)", 0, "en", "English (US)"},
    {"Russian", 204, "ru", "\320\240\321\203\321\201\321\201\320\272\320\270\320\271"},
    {"Svenska", 0, "sv", "Svenska"},
    {"Norsk (Bokm\xc3\xa5l)", 0, "nb", "Norsk (bokm\303\245l)"},
    {"German", 0, "de", "Deutsch"},
    {"Italian", 0, "it", "Italiano"},
    {"Francais", 0, "fr", "Fran\303\247ais"},
    {"Portuguese (Brazilian)", 0, "pt_BR", "Portugu\303\252s (Brasil)"},
    {"Portuguese (Portuguese)", 0, "pt_PT", "Portugu\303\252s (Portugal)"},
    {"Czech", 238, "cs", "\304\214e\305\241tina"},
    {"Dutch (NL)", 0, "nl", "Nederlands"},
    {"Slovak", 238, "sk", "Sloven\304\215ina"},
    {"Farsi", 178, "fa", "\331\201\330\247\330\261\330\263\333\214"},
    {"Lithuanian", 186, "lt", "Lietuvi\305\263"},
    {"Spanish", 0, "es", "Espa\303\261ol"},
    {"Ukrainian", 204, "uk", "\320\243\320\272\321\200\320\260\321\227\320\275\321\201\321\214\320\272\320\260"},
    {"Turkish", 162, "tr", "T\303\274rk\303\247e"},
    {"Byelorussian", 204, "be", "\320\221\320\265\320\273\320\260\321\200\321\203\321\201\320\272\320\260\321\217"},
    {"Chinese (Simplified)", 134, "zh_CN", "\344\270\255\346\226\207\357\274\210\347\256\200\344\275\223\357\274\211"},
    {"Hungarian", 238, "hu", "Magyar"},
    {"Polish", 238, "pl", "Polski"},
    {"Chinese (Big5)", 136, "zh_TW", "\344\270\255\346\226\207\357\274\210\347\271\201\351\253\224\357\274\211"},
    {"Romanian", 238, "ro", "Rom\303\242n\304\203"},
    {"Finnish", 0, "fi", "Suomi"},
    {"Bulgarian", 204, "bg", "\320\221\321\212\320\273\320\263\320\260\321\200\321\201\320\272\320\270"},
    {"Hindi", 1, "hi", "\340\244\271\340\244\277\340\244\250\340\245\215\340\244\246\340\245\200"},
    {"Thai", 222, "th", "\340\271\204\340\270\227\340\270\242"},
    {"Catalan", 0, "ca", "Catal\303\240"},
};
}  // namespace

std::span<const LanguageInfo> languageList() {
    return languages;
}

const LanguageInfo* findLanguage(const QString& name) {
    // A linear search that converts each name from UTF-8 before comparing; case and spaces must
    // match.
    for (const LanguageInfo& language : languages)
        if (name == QString::fromUtf8(language.name))
            return &language;
    return nullptr;
}

const LanguageInfo& defaultLanguage() {
    // The first entry, used when nothing is stored or when a stored name fails to apply.
    return languages[0];
}

}  // namespace kv::i18n
