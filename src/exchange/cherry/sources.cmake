# Import from CherryTree files: the readers and the import in kvcore, the Import command's entry in kvui.
target_sources(kvcore PRIVATE
  exchange/cherry/CherryDatabase.cpp exchange/cherry/CherryDatabase.h
  exchange/cherry/CherryDocument.cpp exchange/cherry/CherryDocument.h
  exchange/cherry/CherryFile.cpp exchange/cherry/CherryFile.h
  exchange/cherry/CherryImport.cpp exchange/cherry/CherryImport.h
  exchange/cherry/CherryTree.cpp exchange/cherry/CherryTree.h
  exchange/cherry/CherryXml.cpp exchange/cherry/CherryXml.h)
target_sources(kvui PRIVATE
  exchange/cherry/CherryTreeImport.cpp exchange/cherry/CherryTreeImport.h)
