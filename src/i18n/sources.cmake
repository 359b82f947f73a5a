target_sources(kvcore PRIVATE
  i18n/Languages.cpp i18n/Languages.h
  i18n/QtTranslations.cpp i18n/QtTranslations.h
  i18n/Translator.cpp i18n/Translator.h)
target_sources(kvui PRIVATE
  i18n/LanguageMenu.cpp i18n/LanguageMenu.h
  i18n/MenuTextWindow.cpp i18n/MenuTextWindow.h)
