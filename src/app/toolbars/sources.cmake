# The tool bars of the main window, their stored layout and the toolbar window.
target_sources(kvcore PRIVATE
  app/toolbars/ToolBarCatalog.cpp app/toolbars/ToolBarCatalog.h
  app/toolbars/ToolBarLayout.cpp app/toolbars/ToolBarLayout.h)
target_sources(kvui PRIVATE
  app/toolbars/ToolBarArea.cpp app/toolbars/ToolBarArea.h
  app/toolbars/ToolBarForm.cpp app/toolbars/ToolBarForm.h
  app/toolbars/ToolBarIcons.cpp app/toolbars/ToolBarIcons.h
  app/toolbars/MenuStandIns.cpp app/toolbars/MenuStandIns.h
  app/toolbars/MenuShape.cpp app/toolbars/MenuShape.h
  app/toolbars/MenuIcons.cpp app/toolbars/MenuIcons.h
  app/toolbars/ToolBars.cpp app/toolbars/ToolBars.h)
