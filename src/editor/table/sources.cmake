# Tables: the commands on a note's tables in kvcore, their menu, dialogs and size picker in kvui.
target_sources(kvcore PRIVATE
  editor/table/TableBorders.cpp editor/table/TableBorders.h
  editor/table/TableCommands.cpp editor/table/TableCommands.h
  editor/table/TableLayoutCommands.cpp editor/table/TableLayoutCommands.h
  editor/table/TableProperties.cpp editor/table/TableProperties.h
  editor/table/TableRowCommands.cpp editor/table/TableRowCommands.h)
target_sources(kvui PRIVATE
  editor/table/TableActions.cpp editor/table/TableActions.h
  editor/table/TablePropertiesDialog.cpp editor/table/TablePropertiesDialog.h
  editor/table/TableSizePicker.cpp editor/table/TableSizePicker.h
  editor/table/TableSortDialog.cpp editor/table/TableSortDialog.h)
