# Links: the addresses kept elsewhere and the anchor at the caret (kvcore); the hyperlink and
# anchor windows (kvui).
target_sources(kvcore PRIVATE
  editor/links/FavoriteLinks.cpp editor/links/FavoriteLinks.h
  editor/links/NoteAnchors.cpp editor/links/NoteAnchors.h
  editor/links/NoteLinks.cpp editor/links/NoteLinks.h
  editor/links/PictureInsertion.cpp editor/links/PictureInsertion.h)
target_sources(kvui PRIVATE
  editor/links/AnchorsWindow.cpp editor/links/AnchorsWindow.h
  editor/links/HyperlinkDialog.cpp editor/links/HyperlinkDialog.h
  editor/links/InsertPictureDialog.cpp editor/links/InsertPictureDialog.h
  editor/links/LinkSourceViews.cpp editor/links/LinkSourceViews.h
  editor/links/PicturePropertiesDialog.cpp editor/links/PicturePropertiesDialog.h
  editor/links/WindowPlace.cpp editor/links/WindowPlace.h)
