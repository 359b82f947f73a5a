# Files of this subsystem: target_sources(kvcore|kvui|kelvora|kvrtool PRIVATE ...)
target_sources(kvcore PRIVATE
  attachments/AttachCommands.cpp attachments/AttachCommands.h
  attachments/AttachContent.cpp attachments/AttachContent.h
  attachments/AttachListModel.cpp attachments/AttachListModel.h
  attachments/AttachPanelEdits.cpp attachments/AttachPanelEdits.h
  attachments/AttachSort.cpp attachments/AttachSort.h
  attachments/AttachNames.cpp attachments/AttachNames.h
  attachments/AttachRows.cpp attachments/AttachRows.h
  attachments/AttachStore.cpp attachments/AttachStore.h
  attachments/AttachStoreDisk.cpp
  attachments/AttachStoreImport.cpp
  attachments/AttachStoreUndo.cpp
  attachments/AttachStoreNoteFolder.cpp
  attachments/AttachTempFiles.cpp attachments/AttachTempFiles.h
  attachments/AttachTransfer.cpp attachments/AttachTransfer.h
  attachments/AttachTypes.h
  attachments/BlobStream.cpp attachments/BlobStream.h
  attachments/FileAttributes.cpp attachments/FileAttributes.h
  attachments/LanczosResampler.cpp attachments/LanczosResampler.h
  attachments/OpenWithList.cpp attachments/OpenWithList.h
  attachments/PictureLinks.cpp attachments/PictureLinks.h
  attachments/RenamePrompt.h
  attachments/Thumbnail.cpp attachments/Thumbnail.h)
# Pictures named by an http:// link are fetched.
target_link_libraries(kvcore PUBLIC Qt6::Network)
target_sources(kvui PRIVATE
  attachments/AskOpenForm.cpp attachments/AskOpenForm.h
  attachments/AskRenameForm.cpp attachments/AskRenameForm.h
  attachments/AttachIconCache.cpp attachments/AttachIconCache.h
  attachments/AttachPanel.cpp attachments/AttachPanel.h
  attachments/AttachPanelCommands.cpp
  attachments/AttachPanelDrops.cpp
  attachments/AttachPropertiesDialog.cpp attachments/AttachPropertiesDialog.h
  attachments/ImportPicker.cpp attachments/ImportPicker.h
  attachments/AttachViews.cpp attachments/AttachViews.h
  attachments/DelTempFileForm.cpp attachments/DelTempFileForm.h
  attachments/SelectProgramDialog.cpp attachments/SelectProgramDialog.h)
