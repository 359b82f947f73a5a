# Note editor: the stored note format and note text in kvcore, the editor windows in kvui.
target_sources(kvcore PRIVATE
  editor/NoteBody.cpp editor/NoteBody.h
  editor/NoteDocument.cpp editor/NoteDocument.h
  editor/NotePictures.cpp editor/NotePictures.h
  editor/NoteText.cpp editor/NoteText.h
  editor/NoteTextDocument.cpp editor/NoteTextDocument.h
  editor/TextFormatting.cpp editor/TextFormatting.h)
