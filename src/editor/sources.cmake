# Note editor. Its subfolders go from the stored note up to the windows; a folder includes only
# the folders before it in this list (and those of lower layers), never one after it.
foreach(part note layout view table insert page find links)
  include(${CMAKE_CURRENT_LIST_DIR}/${part}/sources.cmake)
endforeach()

# The edit form and its dialogs.
target_sources(kvui PRIVATE
  editor/AskSaveForm.cpp editor/AskSaveForm.h
  editor/DefaultFontDialog.cpp editor/DefaultFontDialog.h
  editor/EditActions.cpp editor/EditActions.h
  editor/EditForm.cpp editor/EditForm.h editor/EditFormLinks.cpp editor/EditFormPictures.cpp
  editor/ListStyleDialog.cpp editor/ListStyleDialog.h
  editor/ParagraphDialog.cpp editor/ParagraphDialog.h
  editor/PasteSpecialDialog.cpp editor/PasteSpecialDialog.h
  editor/StyleActions.cpp editor/StyleActions.h)

# Pictures named by web addresses are fetched by the editor widget; printing needs PrintSupport.
find_package(Qt6 REQUIRED COMPONENTS PrintSupport)
target_link_libraries(kvui PUBLIC Qt6::Network Qt6::PrintSupport)
