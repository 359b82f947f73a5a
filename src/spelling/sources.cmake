# Spelling, thesaurus and auto-correction: the engines and their files (kvcore), live marks,
# commands and dialogs (kvui).
find_package(PkgConfig REQUIRED)
pkg_check_modules(HUNSPELL REQUIRED IMPORTED_TARGET hunspell)
pkg_check_modules(MYTHES REQUIRED IMPORTED_TARGET mythes)
target_link_libraries(kvcore PUBLIC PkgConfig::HUNSPELL PkgConfig::MYTHES)

target_sources(kvcore PRIVATE
  spelling/AutoCorrection.cpp spelling/AutoCorrection.h
  spelling/DictionaryFolders.cpp spelling/DictionaryFolders.h
  spelling/FirstRunDictionary.cpp spelling/FirstRunDictionary.h
  spelling/SpellChecker.cpp spelling/SpellChecker.h
  spelling/SpellConfig.cpp spelling/SpellConfig.h
  spelling/TextEncoding.cpp spelling/TextEncoding.h
  spelling/Thesaurus.cpp spelling/Thesaurus.h
  spelling/WordFiles.cpp spelling/WordFiles.h
  spelling/WordScanner.cpp spelling/WordScanner.h)
target_sources(kvui PRIVATE
  spelling/LiveSpelling.cpp spelling/LiveSpelling.h
  spelling/SpellCheckDialog.cpp spelling/SpellCheckDialog.h
  spelling/SpellOptionsDialog.cpp spelling/SpellOptionsDialog.h
  spelling/SpellingActions.cpp spelling/SpellingActions.h
  spelling/ThesaurusDialog.cpp spelling/ThesaurusDialog.h)
