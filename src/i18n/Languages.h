#pragma once
// The 28 user-interface languages in menu order. The name is the key stored in the settings
// and compared exactly; the menu shows the native name; the folder names the language's tables
// under data/lang.

#include <QString>

#include <span>

namespace kv::i18n {

struct LanguageInfo {
    const char* name;        // as shown in the Language menu and stored in Settings/Language
    int charset;             // the font character set number of the language
    const char* folder;      // data/lang/<folder>
    const char* nativeName;  // UTF-8, as the language writes its own name; shown in the menu
};

std::span<const LanguageInfo> languageList();
// The entry whose name equals `name` exactly, or nullptr.
const LanguageInfo* findLanguage(const QString& name);
const LanguageInfo& defaultLanguage();

}  // namespace kv::i18n
