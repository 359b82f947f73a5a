# Export and import: the branch exporters behind the shared export file dialog, and the importers.
target_sources(kvcore PRIVATE
  exchange/NotePdf.cpp exchange/NotePdf.h)
target_sources(kvui PRIVATE
  exchange/BranchExport.cpp exchange/BranchExport.h
  exchange/FileImport.cpp exchange/FileImport.h)
# Folders of Markdown and HTML pages read into notes (import-dir, build-kvr).
target_sources(kvcore PRIVATE
  exchange/PageFolderReader.cpp exchange/PageFolderReader.h)
