# The local-socket hand-over between instances needs Qt Network in the core library.
find_package(Qt6 REQUIRED COMPONENTS Network)
target_link_libraries(kvcore PUBLIC Qt6::Network)

target_sources(kvcore PRIVATE
  app/CommandLine.cpp app/CommandLine.h
  app/FileAssociation.cpp app/FileAssociation.h
  app/HelpLanguages.cpp app/HelpLanguages.h
  app/InstanceChannel.cpp app/InstanceChannel.h
  app/MenuDescription.cpp app/MenuDescription.h
  app/PathHash.cpp app/PathHash.h
  app/ProcessUsage.cpp app/ProcessUsage.h
  app/ProgramInfo.cpp app/ProgramInfo.h
  app/RecentFiles.cpp app/RecentFiles.h
  app/WindowRules.cpp app/WindowRules.h)
# The lock-key indicators of the status bar read the X11 keyboard extension where there is one.
find_package(X11)
if(X11_FOUND)
  target_link_libraries(kvui PUBLIC X11::X11)
  set_property(SOURCE app/LockKeys.cpp APPEND PROPERTY COMPILE_DEFINITIONS KV_HAVE_X11)
endif()

target_sources(kvui PRIVATE
  app/AboutBox.cpp app/AboutBox.h
  app/ContextHelp.cpp app/ContextHelp.h
  app/ActionDescriptions.cpp app/ActionDescriptions.h
  app/Application.cpp app/Application.h
  app/EditUndoRouter.cpp app/EditUndoRouter.h
  app/ExtendedMenuStyle.cpp app/ExtendedMenuStyle.h
  app/FileAssociationCommand.cpp app/FileAssociationCommand.h
  app/FileCommands.cpp app/FileCommands.h
  app/LockKeys.cpp app/LockKeys.h
  app/MainActions.cpp app/MainActions.h
  app/SearchCommand.cpp app/SearchCommand.h
  app/ExchangeWiring.cpp app/ExchangeWiring.h
  app/MainLayout.cpp app/MainLayout.h
  app/MainMenus.cpp app/MainMenus.h
  app/MenuExtView.cpp app/MenuExtView.h
  app/MainWindow.cpp app/MainWindow.h
  app/PaneWiring.cpp app/PaneWiring.h
  app/StartWindow.cpp app/StartWindow.h
  app/StatusPanels.cpp app/StatusPanels.h
  app/ToolWiring.cpp app/ToolWiring.h
  app/TrayIcon.cpp app/TrayIcon.h)
target_sources(kelvora PRIVATE
  app/main.cpp)
include(${CMAKE_CURRENT_LIST_DIR}/toolbars/sources.cmake)
# Context help looks for the viewer library beside the program and in the library folders.
set_property(SOURCE app/ContextHelp.cpp APPEND PROPERTY COMPILE_DEFINITIONS KV_LIBRARY_ARCH="${CMAKE_LIBRARY_ARCHITECTURE}")
