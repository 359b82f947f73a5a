# The stored note: its format, body, text, pictures, marks, footnotes and text formatting.
target_sources(kvcore PRIVATE
  editor/note/LinkTargets.cpp editor/note/LinkTargets.h
  editor/note/NoteBody.cpp editor/note/NoteBody.h
  editor/note/NoteDocument.cpp editor/note/NoteDocument.h
  editor/note/NoteDocumentCodec.cpp editor/note/NoteDocumentCodec.h
  editor/note/NoteDocumentLoader.cpp editor/note/NoteDocumentLoader.h
  editor/note/NoteFootnotes.cpp editor/note/NoteFootnotes.h
  editor/note/NoteRtf.cpp editor/note/NoteRtf.h
  editor/note/NotePictures.cpp editor/note/NotePictures.h
  editor/note/NoteText.cpp editor/note/NoteText.h
  editor/note/NoteTextDocument.cpp editor/note/NoteTextDocument.h
  editor/note/PictureFiles.cpp editor/note/PictureFiles.h
  editor/note/PlainTextHtml.cpp editor/note/PlainTextHtml.h
  editor/note/SourceLimits.cpp editor/note/SourceLimits.h
  editor/note/StyleTemplates.cpp editor/note/StyleTemplates.h
  editor/note/TextFormatting.cpp editor/note/TextFormatting.h
  editor/note/TextMarks.cpp editor/note/TextMarks.h)
