# Reading and writing RTF for QTextDocument: where rich text crosses the program's edge
# (clipboard, files, viewers, exports).
target_sources(kvcore PRIVATE
  rtf/RtfCodePages.cpp rtf/RtfCodePages.h
  rtf/RtfDocument.h
  rtf/RtfFormatWords.cpp rtf/RtfFormatWords.h
  rtf/RtfKeywords.cpp rtf/RtfKeywords.h
  rtf/RtfLists.cpp rtf/RtfLists.h
  rtf/RtfPictures.cpp rtf/RtfPictures.h
  rtf/RtfReader.cpp rtf/RtfReader.h
  rtf/RtfReaderState.h
  rtf/RtfTableBuilder.cpp rtf/RtfTableBuilder.h
  rtf/RtfTokenizer.cpp rtf/RtfTokenizer.h
  rtf/RtfWriter.cpp rtf/RtfWriter.h)
