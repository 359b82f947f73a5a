# The find bar of the note editor and object browsing.
target_sources(kvui PRIVATE
  editor/find/FindBar.cpp editor/find/FindBar.h
  editor/find/ObjectBrowser.cpp editor/find/ObjectBrowser.h)
