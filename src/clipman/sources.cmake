# Files of this subsystem: target_sources(kvcore|kvui|kelvora|kvrtool PRIVATE ...)
# The history, its recording from the clipboard, its list model and its file.
target_sources(kvcore PRIVATE
  clipman/ClipHistory.cpp clipman/ClipHistory.h
  clipman/ClipboardRecorder.cpp clipman/ClipboardRecorder.h
  clipman/ClipListModel.cpp clipman/ClipListModel.h
  clipman/ClipManFile.cpp clipman/ClipManFile.h)
# The window and the paste submenu.
target_sources(kvui PRIVATE
  clipman/ClipManForm.cpp clipman/ClipManForm.h
  clipman/ClipPasteMenu.cpp clipman/ClipPasteMenu.h)
