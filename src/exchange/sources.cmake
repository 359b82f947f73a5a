# Export and import: the branch exporters behind the shared export file dialog, and the importers.
target_sources(kvcore PRIVATE
  exchange/NotePdf.cpp exchange/NotePdf.h)
target_sources(kvui PRIVATE
  exchange/BranchExport.cpp exchange/BranchExport.h
  exchange/FileImport.cpp exchange/FileImport.h)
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
