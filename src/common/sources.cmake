# Pieces every layer uses: errors as values, the settings store, the headless application.
target_sources(kvcore PRIVATE
  common/DataPaths.cpp common/DataPaths.h
  common/Error.h common/Result.h
  common/HeadlessGui.cpp common/HeadlessGui.h
  common/HelpRequest.cpp common/HelpRequest.h
  common/SettingsStore.cpp common/SettingsStore.h)
