target_sources(kvcore PRIVATE
  app/SettingsStore.cpp app/SettingsStore.h)
target_sources(kvui PRIVATE
  app/MainWindow.cpp app/MainWindow.h)
target_sources(kelvora PRIVATE
  app/main.cpp)
