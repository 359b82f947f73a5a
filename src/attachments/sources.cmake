# Files of this subsystem: target_sources(kvcore|kvui|kelvora|kvrtool PRIVATE ...)
target_sources(kvcore PRIVATE
  attachments/AttachContent.cpp attachments/AttachContent.h
  attachments/AttachNames.cpp attachments/AttachNames.h
  attachments/AttachStore.cpp attachments/AttachStore.h
  attachments/AttachStoreDisk.cpp
  attachments/AttachStoreImport.cpp
  attachments/AttachTypes.h
  attachments/BlobStream.cpp attachments/BlobStream.h
  attachments/FileAttributes.cpp attachments/FileAttributes.h
  attachments/LanczosResampler.cpp attachments/LanczosResampler.h
  attachments/RenamePrompt.h
  attachments/Thumbnail.cpp attachments/Thumbnail.h)
