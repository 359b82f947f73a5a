# Files of this subsystem: target_sources(kvcore|kvui|kelvora|kvrtool PRIVATE ...)
# Pictures too large to hold whole are read row by row with libpng. Its header is in the
# system's include folder: only the library is added, so the compile flags of every other file
# (and their cached objects) stay as they are.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBPNG REQUIRED libpng)
target_link_libraries(kvcore PUBLIC ${LIBPNG_LINK_LIBRARIES})

target_sources(kvcore PRIVATE
  viewers/PictureContent.cpp viewers/PictureContent.h
  viewers/PictureLargePng.cpp viewers/PictureLargePng.h
  viewers/PictureZoom.cpp viewers/PictureZoom.h
  viewers/OfficeConversion.cpp viewers/OfficeConversion.h
  viewers/TextDecoding.cpp viewers/TextDecoding.h
  viewers/ViewerKinds.cpp viewers/ViewerKinds.h
  viewers/WebAccess.cpp viewers/WebAccess.h
  viewers/ZipComment.cpp viewers/ZipComment.h)
target_sources(kvui PRIVATE
  viewers/ArchiveViewer.cpp viewers/ArchiveViewer.h
  viewers/FindTextDialog.cpp viewers/FindTextDialog.h
  viewers/PictureSizeDialog.cpp viewers/PictureSizeDialog.h
  viewers/PictureViewer.cpp viewers/PictureViewer.h
  viewers/RichTextViewer.cpp viewers/RichTextViewer.h
  viewers/TextViewer.cpp viewers/TextViewer.h
  viewers/Viewer.cpp viewers/Viewer.h
  viewers/ViewerActions.cpp viewers/ViewerActions.h
  viewers/ViewerWindow.cpp viewers/ViewerWindow.h
  viewers/ZipViewer.cpp viewers/ZipViewer.h)

# Qt PDF and Qt WebEngine are large: their viewers are a library of their own, linked only into
# the program and the tests that show them.
find_package(Qt6 REQUIRED COMPONENTS Pdf WebEngineWidgets)
add_library(kvdocviewers STATIC
  viewers/DocumentViewers.cpp viewers/DocumentViewers.h
  viewers/OfficeViewer.cpp viewers/OfficeViewer.h
  viewers/PdfPageView.cpp viewers/PdfPageView.h
  viewers/PdfPropertiesDialog.cpp viewers/PdfPropertiesDialog.h
  viewers/PdfThumbnails.cpp viewers/PdfThumbnails.h
  viewers/PdfViewer.cpp viewers/PdfViewer.h
  viewers/WebViewer.cpp viewers/WebViewer.h)
target_link_libraries(kvdocviewers PUBLIC kvui Qt6::Pdf Qt6::WebEngineWidgets)
target_link_libraries(kelvora PRIVATE kvdocviewers)
