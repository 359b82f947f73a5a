# The note tree: the node store and import in kvcore, the tree pane in kvui.
target_sources(kvcore PRIVATE
  tree/DirectoryImport.cpp tree/DirectoryImport.h
  tree/DropPlacement.cpp
  tree/NodeInserter.cpp tree/NodeInserter.h
  tree/NodeRecord.h
  tree/NodeCommands.cpp tree/NodeCommands.h
  tree/NodeStore.cpp tree/NodeStore.h
  tree/NodeStoreUndo.cpp)
target_sources(kvui PRIVATE
  tree/NodeTreeView.cpp tree/NodeTreeView.h
  tree/SideListModel.cpp tree/SideListModel.h
  tree/TreeIcons.cpp tree/TreeIcons.h
  tree/TreeModel.cpp tree/TreeModel.h
  tree/TreePanel.cpp tree/TreePanel.h
  tree/TreeTitleDelegate.cpp tree/TreeTitleDelegate.h)
qt_add_resources(kvui tree_icons
  PREFIX "/tree"
  BASE tree
  FILES tree/icons/document.png tree/icons/folder.png tree/icons/folder-open.png tree/icons/root.png)
