target_sources(kvui PRIVATE
  app/MainWindow.cpp app/MainWindow.h)
target_sources(kelvora PRIVATE
  app/main.cpp)
