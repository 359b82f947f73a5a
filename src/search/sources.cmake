# Search over the knowledge base: the full-text index's reader, the batch search, the window.
target_sources(kvcore PRIVATE
  search/IndexBuildJob.cpp search/IndexBuildJob.h
  search/NoteSearchText.cpp search/NoteSearchText.h
  search/SearchEngine.cpp search/SearchEngine.h
  search/SearchHistory.cpp search/SearchHistory.h
  search/SearchRows.h
  search/TextMatch.cpp search/TextMatch.h)
target_sources(kvui PRIVATE
  search/SearchForm.cpp search/SearchForm.h)
