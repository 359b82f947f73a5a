# Export and import: the branch exporters behind the shared export file dialog, and the importers.
target_sources(kvcore PRIVATE
  exchange/NotePdf.cpp exchange/NotePdf.h)
target_sources(kvui PRIVATE
  exchange/BranchExport.cpp exchange/BranchExport.h
  exchange/FileImport.cpp exchange/FileImport.h)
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
