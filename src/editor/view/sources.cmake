# The editor widget and the page view that lays a note out in pages.
target_sources(kvui PRIVATE
  editor/view/NoteEditor.cpp editor/view/NoteEditor.h
  editor/view/PageView.cpp editor/view/PageView.h)
