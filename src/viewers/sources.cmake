# Files of this subsystem: target_sources(kvcore|kvui|kelvora|kvrtool PRIVATE ...)
target_sources(kvcore PRIVATE
  viewers/OfficeConversion.cpp viewers/OfficeConversion.h
  viewers/TextDecoding.cpp viewers/TextDecoding.h
  viewers/ViewerKinds.cpp viewers/ViewerKinds.h
  viewers/WebAccess.cpp viewers/WebAccess.h)
target_sources(kvui PRIVATE
  viewers/ArchiveViewer.cpp viewers/ArchiveViewer.h
  viewers/FindTextDialog.cpp viewers/FindTextDialog.h
  viewers/TextViewer.cpp viewers/TextViewer.h
  viewers/Viewer.cpp viewers/Viewer.h
  viewers/ViewerActions.cpp viewers/ViewerActions.h
  viewers/ViewerWindow.cpp viewers/ViewerWindow.h
  viewers/ZipViewer.cpp viewers/ZipViewer.h)

# Qt PDF and Qt WebEngine are large: their viewers are a library of their own, linked only into
# the program and the tests that show them.
find_package(Qt6 REQUIRED COMPONENTS PdfWidgets WebEngineWidgets)
add_library(kvdocviewers STATIC
  viewers/DocumentViewers.cpp viewers/DocumentViewers.h
  viewers/OfficeViewer.cpp viewers/OfficeViewer.h
  viewers/PdfViewer.cpp viewers/PdfViewer.h
  viewers/WebViewer.cpp viewers/WebViewer.h)
target_link_libraries(kvdocviewers PUBLIC kvui Qt6::PdfWidgets Qt6::WebEngineWidgets)
target_link_libraries(kelvora PRIVATE kvdocviewers)
