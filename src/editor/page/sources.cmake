# Page commands: page actions, page set-up, thumbnails, rulers, page numbers, header and footer editing.
target_sources(kvui PRIVATE
  editor/page/EditorRulers.cpp editor/page/EditorRulers.h
  editor/page/HeaderFooterDialog.cpp editor/page/HeaderFooterDialog.h
  editor/page/InPlacePartEditor.cpp editor/page/InPlacePartEditor.h
  editor/page/NumberForm.cpp editor/page/NumberForm.h
  editor/page/PageActions.cpp editor/page/PageActions.h
  editor/page/PageLayoutUndoItem.cpp editor/page/PageLayoutUndoItem.h
  editor/page/PageSetupDialog.cpp editor/page/PageSetupDialog.h
  editor/page/PageSetupPreview.cpp editor/page/PageSetupPreview.h
  editor/page/PageThumbnails.cpp editor/page/PageThumbnails.h
  editor/page/Ruler.cpp editor/page/Ruler.h
  editor/page/RulerArea.cpp editor/page/RulerArea.h
  editor/page/RulerCorner.cpp editor/page/RulerCorner.h
  editor/page/RulerMenu.cpp editor/page/RulerMenu.h)
