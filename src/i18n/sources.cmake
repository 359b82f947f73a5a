target_sources(kvcore PRIVATE
  i18n/Languages.cpp i18n/Languages.h
  i18n/Translator.cpp i18n/Translator.h)
