# Export and import: the branch exporters behind the shared export file dialog, and the importers.
target_sources(kvcore PRIVATE
  exchange/NotePdf.cpp exchange/NotePdf.h)
target_sources(kvui PRIVATE
  exchange/BranchExport.cpp exchange/BranchExport.h
  exchange/FileImport.cpp exchange/FileImport.h)

# One note as a file, the web site and the help project; their windows and commands.
target_sources(kvcore PRIVATE
  exchange/ChmExport.cpp exchange/ChmExport.h
  exchange/ChmProject.cpp exchange/ChmProject.h
  exchange/ExportLinks.cpp exchange/ExportLinks.h
  exchange/GifImage.cpp exchange/GifImage.h
  exchange/HtmlSite.cpp exchange/HtmlSite.h
  exchange/HtmlSiteTemplates.cpp exchange/HtmlSiteTemplates.h
  exchange/MhtArchive.cpp exchange/MhtArchive.h
  exchange/NoteExport.cpp exchange/NoteExport.h
  exchange/NoteHtml.cpp exchange/NoteHtml.h
  exchange/SitePages.cpp exchange/SitePages.h
  exchange/TreeScript.cpp exchange/TreeScript.h)
qt_add_resources(kvcore site_script
  PREFIX "/site"
  BASE ../data/site
  FILES ../data/site/dtree.js)
target_sources(kvui PRIVATE
  exchange/NoteExportCommand.cpp exchange/NoteExportCommand.h
  exchange/SiteExportDialogs.cpp exchange/SiteExportDialogs.h
  exchange/SiteExports.cpp exchange/SiteExports.h)

# PDF export: the pages of notes, the second pass with qpdf, the branch run; its dialogs.
target_sources(kvcore PRIVATE
  exchange/PdfExport.cpp exchange/PdfExport.h
  exchange/PdfNotePages.cpp exchange/PdfNotePages.h
  exchange/PdfOutline.cpp exchange/PdfOutline.h
  exchange/PdfThumbnails.cpp exchange/PdfThumbnails.h
  exchange/QpdfPass.cpp exchange/QpdfPass.h)
target_sources(kvui PRIVATE
  exchange/PdfExportDialog.cpp exchange/PdfExportDialog.h
  exchange/PdfExportRun.cpp exchange/PdfExportRun.h)

# The .kvr export and import with the link rewriting of copied notes, and the help-ID export.
target_sources(kvcore PRIVATE
  exchange/ExchangeRows.cpp exchange/ExchangeRows.h
  exchange/HelpIdExport.cpp exchange/HelpIdExport.h
  exchange/ImportCommand.cpp exchange/ImportCommand.h
  exchange/KvrExport.cpp exchange/KvrExport.h
  exchange/KvrImport.cpp exchange/KvrImport.h
  exchange/NoteLinkRewrite.cpp exchange/NoteLinkRewrite.h)
target_sources(kvui PRIVATE
  exchange/ExchangeActions.cpp exchange/ExchangeActions.h
  exchange/ExportFileDialog.cpp exchange/ExportFileDialog.h
  exchange/ExportIdsForm.cpp exchange/ExportIdsForm.h)

# Import from CherryTree files.
include(${CMAKE_CURRENT_SOURCE_DIR}/exchange/cherry/sources.cmake)

# Folders of Markdown and HTML pages read into notes (import-dir, build-kvr).
target_sources(kvcore PRIVATE
  exchange/PageFolderReader.cpp exchange/PageFolderReader.h)
