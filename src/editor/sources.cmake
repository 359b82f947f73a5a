# Note editor: the stored note format and note text in kvcore, the editor windows in kvui.
target_sources(kvcore PRIVATE
  editor/NoteBody.cpp editor/NoteBody.h
  editor/NoteDocument.cpp editor/NoteDocument.h
  editor/NoteDocumentCodec.cpp editor/NoteDocumentCodec.h
  editor/NoteDocumentLoader.cpp editor/NoteDocumentLoader.h
  editor/NotePictures.cpp editor/NotePictures.h
  editor/PictureFiles.cpp editor/PictureFiles.h
  editor/StyleTemplates.cpp editor/StyleTemplates.h
  editor/NoteText.cpp editor/NoteText.h
  editor/NoteTextDocument.cpp editor/NoteTextDocument.h
  editor/SourceLimits.cpp editor/SourceLimits.h
  editor/LinkTargets.cpp editor/LinkTargets.h
  editor/PlainTextHtml.cpp editor/PlainTextHtml.h
  editor/TextFormatting.cpp editor/TextFormatting.h)
target_sources(kvui PRIVATE
  editor/AskSaveForm.cpp editor/AskSaveForm.h
  editor/EditActions.cpp editor/EditActions.h
  editor/EditForm.cpp editor/EditForm.h
  editor/ListStyleDialog.cpp editor/ListStyleDialog.h
  editor/NoteEditor.cpp editor/NoteEditor.h
  editor/ParagraphDialog.cpp editor/ParagraphDialog.h
  editor/PasteSpecialDialog.cpp editor/PasteSpecialDialog.h
  editor/StyleActions.cpp editor/StyleActions.h)
# Pictures named by web addresses are fetched by the editor widget.
target_link_libraries(kvui PUBLIC Qt6::Network)
# Page view, page formats, page numbers, printing, table and insert commands.
target_sources(kvcore PRIVATE
  editor/InsertCommands.cpp editor/InsertCommands.h
  editor/CharacterTableModel.cpp editor/CharacterTableModel.h
  editor/InsertFile.cpp editor/InsertFile.h
  editor/NoteFootnotes.cpp editor/NoteFootnotes.h
  editor/RecentSymbols.cpp editor/RecentSymbols.h
  editor/UnicodeBlocks.cpp editor/UnicodeBlocks.h
  editor/PageFormats.cpp editor/PageFormats.h
  editor/PageGeometry.cpp editor/PageGeometry.h
  editor/PagePrinter.cpp editor/PagePrinter.h
  editor/TextMarks.cpp editor/TextMarks.h
  editor/TableCommands.cpp editor/TableCommands.h
  editor/ViewSettings.cpp editor/ViewSettings.h)
find_package(Qt6 REQUIRED COMPONENTS PrintSupport)
target_sources(kvui PRIVATE
  editor/HeaderFooterDialog.cpp editor/HeaderFooterDialog.h
  editor/NumberForm.cpp editor/NumberForm.h
  editor/PageActions.cpp editor/PageActions.h
  editor/PageLayoutUndoItem.cpp editor/PageLayoutUndoItem.h
  editor/EditorRulers.cpp editor/EditorRulers.h
  editor/InPlacePartEditor.cpp editor/InPlacePartEditor.h
  editor/PageView.cpp editor/PageView.h)
# The Insert menu and the Symbol dialog.
target_sources(kvui PRIVATE
  editor/InsertActions.cpp editor/InsertActions.h
  editor/SymbolDialog.cpp editor/SymbolDialog.h)
target_link_libraries(kvui PUBLIC Qt6::PrintSupport)
# Measuring units, rulers, the page-thumbnail panel, page setup and the default font.
target_sources(kvcore PRIVATE
  editor/MeasureUnits.cpp editor/MeasureUnits.h
  editor/PageMargins.cpp editor/PageMargins.h)
target_sources(kvui PRIVATE
  editor/DefaultFontDialog.cpp editor/DefaultFontDialog.h
  editor/PageSetupDialog.cpp editor/PageSetupDialog.h
  editor/PageSetupPreview.cpp editor/PageSetupPreview.h
  editor/PageThumbnails.cpp editor/PageThumbnails.h
  editor/Ruler.cpp editor/Ruler.h
  editor/RulerArea.cpp editor/RulerArea.h
  editor/RulerCorner.cpp editor/RulerCorner.h
  editor/RulerMenu.cpp editor/RulerMenu.h)
# Table commands beyond inserting and deleting: selection, cell layout and borders, row moves,
# table properties; and their menu, dialogs and size picker.
target_sources(kvcore PRIVATE
  editor/TableBorders.cpp editor/TableBorders.h
  editor/TableLayoutCommands.cpp editor/TableLayoutCommands.h
  editor/TableProperties.cpp editor/TableProperties.h
  editor/TableRowCommands.cpp editor/TableRowCommands.h)
target_sources(kvui PRIVATE
  editor/TableActions.cpp editor/TableActions.h
  editor/TablePropertiesDialog.cpp editor/TablePropertiesDialog.h
  editor/TableSizePicker.cpp editor/TableSizePicker.h
  editor/TableSortDialog.cpp editor/TableSortDialog.h)
