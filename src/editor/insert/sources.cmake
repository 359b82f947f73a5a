# The Insert menu: inserted objects, files and symbols.
target_sources(kvcore PRIVATE
  editor/insert/CharacterTableModel.cpp editor/insert/CharacterTableModel.h
  editor/insert/InsertCommands.cpp editor/insert/InsertCommands.h
  editor/insert/InsertFile.cpp editor/insert/InsertFile.h
  editor/insert/RecentSymbols.cpp editor/insert/RecentSymbols.h
  editor/insert/UnicodeBlocks.cpp editor/insert/UnicodeBlocks.h)
target_sources(kvui PRIVATE
  editor/insert/InsertActions.cpp editor/insert/InsertActions.h
  editor/insert/SymbolDialog.cpp editor/insert/SymbolDialog.h)
