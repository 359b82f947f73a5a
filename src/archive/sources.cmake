# Files of this subsystem: target_sources(kvcore|kvui|kelvora|kvrtool PRIVATE ...)
target_sources(kvcore PRIVATE
  archive/ArchiveEntry.cpp archive/ArchiveEntry.h
  archive/ArchiveExtract.cpp archive/ArchiveExtract.h
  archive/ArchivePaths.cpp archive/ArchivePaths.h
  archive/ArchiveSource.h
  archive/LibArchiveReader.cpp archive/LibArchiveReader.h
  archive/ZipArchive.cpp archive/ZipArchive.h)
target_link_libraries(kvcore PRIVATE PkgConfig::LIBZIP PkgConfig::LIBARCHIVE)
