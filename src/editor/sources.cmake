# Note editor: the stored note format and note text in kvcore, the editor windows in kvui.
target_sources(kvcore PRIVATE
  editor/NoteBody.cpp editor/NoteBody.h
  editor/NoteDocument.cpp editor/NoteDocument.h
  editor/NotePictures.cpp editor/NotePictures.h
  editor/NoteText.cpp editor/NoteText.h
  editor/NoteTextDocument.cpp editor/NoteTextDocument.h
  editor/TextFormatting.cpp editor/TextFormatting.h)
target_sources(kvui PRIVATE
  editor/AskSaveForm.cpp editor/AskSaveForm.h
  editor/EditActions.cpp editor/EditActions.h
  editor/EditForm.cpp editor/EditForm.h
  editor/ListStyleDialog.cpp editor/ListStyleDialog.h
  editor/NoteEditor.cpp editor/NoteEditor.h
  editor/ParagraphDialog.cpp editor/ParagraphDialog.h
  editor/PasteSpecialDialog.cpp editor/PasteSpecialDialog.h)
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
  editor/PagePrinter.cpp editor/PagePrinter.h
  editor/TableCommands.cpp editor/TableCommands.h
  editor/ViewSettings.cpp editor/ViewSettings.h)
find_package(Qt6 REQUIRED COMPONENTS PrintSupport)
target_sources(kvui PRIVATE
  editor/HeaderFooterDialog.cpp editor/HeaderFooterDialog.h
  editor/NumberForm.cpp editor/NumberForm.h
  editor/PageActions.cpp editor/PageActions.h)
# The Insert menu and the Symbol dialog.
target_sources(kvui PRIVATE
  editor/InsertActions.cpp editor/InsertActions.h
  editor/SymbolDialog.cpp editor/SymbolDialog.h)
target_link_libraries(kvui PUBLIC Qt6::PrintSupport)
