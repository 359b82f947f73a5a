# Files of this subsystem: target_sources(kvcore|kvui|kelvora|kvrtool PRIVATE ...)
target_sources(kvcore PRIVATE
  viewers/TextDecoding.cpp viewers/TextDecoding.h
  viewers/ViewerKinds.cpp viewers/ViewerKinds.h)
target_sources(kvui PRIVATE
  viewers/FindTextDialog.cpp viewers/FindTextDialog.h
  viewers/TextViewer.cpp viewers/TextViewer.h
  viewers/Viewer.cpp viewers/Viewer.h
  viewers/ViewerWindow.cpp viewers/ViewerWindow.h)
