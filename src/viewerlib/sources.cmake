# The viewer library: its windows in kvviewer (linked by the library and by tests), the C
# interface in the shared library KvrViewer32 (libKvrViewer32.so / KvrViewer32.dll). The
# library holds its own copy of kvcore and kvui and shows nothing of them: only the thirteen
# functions of public/KvrViewer.h are exported.
add_library(kvviewer STATIC
  viewerlib/ViewerLanguage.cpp viewerlib/ViewerLanguage.h
  viewerlib/ViewerLibrary.cpp viewerlib/ViewerRegistry.h
  viewerlib/ViewerNotePanel.cpp viewerlib/ViewerNotePanel.h
  viewerlib/ViewerSearchPanel.cpp viewerlib/ViewerSearchPanel.h
  viewerlib/ViewerTreeModel.cpp viewerlib/ViewerTreeModel.h
  viewerlib/ViewerWindow.cpp viewerlib/ViewerWindow.h)
target_link_libraries(kvviewer PUBLIC kvui ${CMAKE_DL_LIBS})
set_target_properties(kvviewer PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_precompile_headers(kvviewer REUSE_FROM kvui)

add_library(KvrViewer32 SHARED viewerlib/ViewerExports.cpp viewerlib/public/KvrViewer.h)
target_link_libraries(KvrViewer32 PRIVATE kvviewer)
target_include_directories(KvrViewer32 INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/viewerlib/public)
set_target_properties(KvrViewer32 PROPERTIES
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
  PUBLIC_HEADER ${CMAKE_CURRENT_SOURCE_DIR}/viewerlib/public/KvrViewer.h)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  # The copies of our static libraries stay inside: a host's own symbols of the same names
  # (the program itself) must not mix with them.
  target_link_options(KvrViewer32 PRIVATE -Wl,--exclude-libs,ALL -Wl,-Bsymbolic -Wl,--no-undefined)
endif()
add_dependencies(kelvora KvrViewer32)
