# The note tree: the node store and import in kvcore, the tree pane in kvui.
target_sources(kvcore PRIVATE
  tree/DirectoryImport.cpp tree/DirectoryImport.h
  tree/DropPlacement.cpp
  tree/NodeInserter.cpp tree/NodeInserter.h
  tree/NodeRecord.h
  tree/NodeStore.cpp tree/NodeStore.h)
