# Installing the program like any Linux program: the programs in bin/, the shipped data in
# share/kelvora/ (found from the program's own folder, so an installed tree can be moved), and the
# desktop integration in the freedesktop places. The build tree mirrors the same share/ layout
# beside its bin/, so the program run from the build tree finds the same files.
include(GNUInstallDirs)
set(KV_BUILD_SHARE ${CMAKE_BINARY_DIR}/share)
set(KV_RELEASE_DATE 2026-12-14)

# Desktop entry, MIME type and metainfo, with the texts of every language table.
set(KV_DESKTOP_OUTPUTS
  ${KV_BUILD_SHARE}/applications/kelvora.desktop
  ${KV_BUILD_SHARE}/mime/packages/kelvora.xml
  ${KV_BUILD_SHARE}/metainfo/org.kelvora.Kelvora.metainfo.xml)
file(GLOB KV_DESKTOP_TEXTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/lang/*/desktop.txt)
file(GLOB KV_DESKTOP_TEMPLATES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/desktop/*.in)
add_custom_command(OUTPUT ${KV_DESKTOP_OUTPUTS}
  COMMAND ${CMAKE_COMMAND} -DLANG_DIR=${PROJECT_SOURCE_DIR}/data/lang
    -DTEMPLATE_DIR=${PROJECT_SOURCE_DIR}/data/desktop -DOUT_DIR=${KV_BUILD_SHARE}
    -DKV_VERSION=${PROJECT_VERSION} -DKV_RELEASE_DATE=${KV_RELEASE_DATE}
    -P ${PROJECT_SOURCE_DIR}/cmake/GenerateDesktopFiles.cmake
  DEPENDS ${KV_DESKTOP_TEXTS} ${KV_DESKTOP_TEMPLATES} ${PROJECT_SOURCE_DIR}/cmake/GenerateDesktopFiles.cmake
  COMMENT "Writing the desktop entry, MIME type and metainfo")
set(KV_GENERATED_SHARE ${KV_DESKTOP_OUTPUTS})

# Icons: the SVG sources as the scalable ones, PNGs rendered from them in the usual sizes.
find_program(KV_RSVG_CONVERT rsvg-convert)
set(KV_ICON_SIZES 16 22 24 32 48 64 128 256)
foreach(icon kelvora:apps application-x-kelvora:mimetypes)
  string(REPLACE ":" ";" icon ${icon})
  list(GET icon 0 name)
  list(GET icon 1 context)
  set(source ${PROJECT_SOURCE_DIR}/data/icons/${name}.svg)
  set(scalable ${KV_BUILD_SHARE}/icons/hicolor/scalable/${context}/${name}.svg)
  add_custom_command(OUTPUT ${scalable} COMMAND ${CMAKE_COMMAND} -E copy ${source} ${scalable} DEPENDS ${source})
  list(APPEND KV_GENERATED_SHARE ${scalable})
  if(KV_RSVG_CONVERT)
    foreach(size ${KV_ICON_SIZES})
      set(png ${KV_BUILD_SHARE}/icons/hicolor/${size}x${size}/${context}/${name}.png)
      add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${KV_BUILD_SHARE}/icons/hicolor/${size}x${size}/${context}
        COMMAND ${KV_RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${source}
        DEPENDS ${source})
      list(APPEND KV_GENERATED_SHARE ${png})
    endforeach()
  endif()
endforeach()
if(NOT KV_RSVG_CONVERT)
  message(WARNING "rsvg-convert (librsvg2-bin) not found: only the scalable icons are installed")
endif()

# Manual pages from the programs' own --help and --version.
find_program(KV_HELP2MAN help2man)
if(KV_HELP2MAN)
  foreach(page kelvora:kelvora kvrtool:kvrtool)
    string(REPLACE ":" ";" page ${page})
    list(GET page 0 program)
    # Written uncompressed beside, installed compressed as the manual's readers expect.
    set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
    set(man ${KV_BUILD_SHARE}/man/man1/${program}.1.gz)
    add_custom_command(OUTPUT ${man}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man ${KV_BUILD_SHARE}/man/man1
      COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 QT_QPA_PLATFORM=offscreen
        ${KV_HELP2MAN} --no-info --section=1 --include=${PROJECT_SOURCE_DIR}/data/man/${program}.h2m
        --output=${page} $<TARGET_FILE:${program}>
      COMMAND gzip -9nc ${page} > ${man}
      DEPENDS ${program} ${PROJECT_SOURCE_DIR}/data/man/${program}.h2m
      COMMENT "Writing the manual page ${program}.1")
    list(APPEND KV_GENERATED_SHARE ${man})
  endforeach()
else()
  message(WARNING "help2man not found: the manual pages are not built")
endif()

# The package's documentation: its copyright and a compressed change log.
set(KV_CHANGELOG ${CMAKE_BINARY_DIR}/doc/changelog.Debian.gz)
add_custom_command(OUTPUT ${KV_CHANGELOG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/data/doc/changelog > ${KV_CHANGELOG}
  DEPENDS ${PROJECT_SOURCE_DIR}/data/doc/changelog)
add_custom_target(kv_desktop_data ALL DEPENDS ${KV_GENERATED_SHARE} ${KV_CHANGELOG})

install(TARGETS kelvora kvrtool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/lang DESTINATION ${CMAKE_INSTALL_DATADIR}/kelvora)
install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Help.kvr ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Examples.kvr
  DESTINATION ${CMAKE_INSTALL_DATADIR}/kelvora OPTIONAL)
install(DIRECTORY ${KV_BUILD_SHARE}/ DESTINATION ${CMAKE_INSTALL_DATADIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/doc/copyright ${KV_CHANGELOG}
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kelvora)

# The viewer library with its public header, once the library is built. It is the program's own
# library, not one for the system's search path: it goes into a folder of ours, where hosts load it
# by its full path (so no ldconfig and no library package of its own).
if(TARGET KvrViewer32)
  get_target_property(kv_viewer_soversion KvrViewer32 SOVERSION)
  if(NOT kv_viewer_soversion)
    set_target_properties(KvrViewer32 PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  endif()
  install(TARGETS KvrViewer32
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/kelvora
    PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kelvora)
endif()
