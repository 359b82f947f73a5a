# Export and import: the branch exporters behind the shared export file dialog, and the importers.
target_sources(kvcore PRIVATE
  exchange/NotePdf.cpp exchange/NotePdf.h)
target_sources(kvui PRIVATE
  exchange/BranchExport.cpp exchange/BranchExport.h
  exchange/FileImport.cpp exchange/FileImport.h)
include(${CMAKE_CURRENT_SOURCE_DIR}/exchange/cherry/sources.cmake)
