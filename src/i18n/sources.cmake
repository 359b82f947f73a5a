target_sources(kvcore PRIVATE
  i18n/ErrorText.cpp i18n/ErrorText.h
  i18n/Languages.cpp i18n/Languages.h
  i18n/OwnText.h
  i18n/QtTranslations.cpp i18n/QtTranslations.h
  i18n/Translator.cpp i18n/Translator.h)
target_sources(kvui PRIVATE
  i18n/DialogButtons.cpp i18n/DialogButtons.h
  i18n/DirectionStyle.cpp i18n/DirectionStyle.h
  i18n/LanguageMenu.cpp i18n/LanguageMenu.h
  i18n/MenuTextWindow.cpp i18n/MenuTextWindow.h)
# Only this file knows where the source tree is, so that every other object file is the same
# wherever the tree was checked out (and ccache can share it).
set_source_files_properties(i18n/Translator.cpp PROPERTIES
  COMPILE_DEFINITIONS KV_SOURCE_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
