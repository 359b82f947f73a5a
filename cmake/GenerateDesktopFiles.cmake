# Writes the desktop entry, the MIME type definition and the AppStream metainfo from their
# templates in data/desktop, with the texts of every language table (data/lang/*/desktop.txt).
# Run as: cmake -DLANG_DIR=... -DTEMPLATE_DIR=... -DOUT_DIR=... -DKV_VERSION=... -DKV_RELEASE_DATE=... -P
#
# Texts may hold ";" (desktop-entry lists), which CMake reads as a list separator: they travel
# through this script with ";" replaced by a control character and get it back on output.
string(ASCII 1 SEMI)
set(KEYS name genericName comment keywords fileType description)

file(GLOB LANG_FOLDERS RELATIVE ${LANG_DIR} ${LANG_DIR}/*)
list(SORT LANG_FOLDERS)
set(LANGS)
foreach(lang ${LANG_FOLDERS})
  if(NOT EXISTS ${LANG_DIR}/${lang}/desktop.txt)
    continue()
  endif()
  list(APPEND LANGS ${lang})
  file(READ ${LANG_DIR}/${lang}/desktop.txt content)
  string(REPLACE ";" "${SEMI}" content "${content}")
  string(REPLACE "\r" "" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  foreach(line ${lines})
    if(line MATCHES "^desktop\\.([A-Za-z]+)=(.*)$")
      set(TEXT_${lang}_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
    endif()
  endforeach()
  foreach(key ${KEYS})
    if(NOT DEFINED TEXT_${lang}_${key})
      message(FATAL_ERROR "${lang}/desktop.txt lacks desktop.${key}")
    endif()
  endforeach()
endforeach()
list(REMOVE_ITEM LANGS en)

function(xml_escape out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Desktop entry: "Key=English" and one "Key[lang]=text" per language.
function(desktop_lines out desktopKey key)
  set(text "${desktopKey}=${TEXT_en_${key}}")
  foreach(lang ${LANGS})
    string(APPEND text "\n${desktopKey}[${lang}]=${TEXT_${lang}_${key}}")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# XML: one element per language, the English one without xml:lang.
function(xml_lines out element key indent)
  xml_escape(english "${TEXT_en_${key}}")
  set(text "${indent}<${element}>${english}</${element}>")
  foreach(lang ${LANGS})
    xml_escape(translated "${TEXT_${lang}_${key}}")
    string(APPEND text "\n${indent}<${element} xml:lang=\"${lang}\">${translated}</${element}>")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

desktop_lines(Name Name name)
desktop_lines(GenericName GenericName genericName)
desktop_lines(Comment Comment comment)
desktop_lines(Keywords Keywords keywords)
xml_lines(comment comment fileType "    ")
xml_lines(summary summary comment "  ")
xml_lines(description p description "    ")

function(write_from template output)
  file(READ ${TEMPLATE_DIR}/${template} text)
  string(REPLACE ";" "${SEMI}" text "${text}")
  string(CONFIGURE "${text}" text @ONLY)
  string(REPLACE "${SEMI}" ";" text "${text}")
  file(WRITE ${OUT_DIR}/${output}.tmp "${text}")
  # Unchanged outputs keep their time, so nothing that depends on them is redone.
  file(COPY_FILE ${OUT_DIR}/${output}.tmp ${OUT_DIR}/${output} ONLY_IF_DIFFERENT)
  file(REMOVE ${OUT_DIR}/${output}.tmp)
endfunction()

file(MAKE_DIRECTORY ${OUT_DIR}/applications ${OUT_DIR}/mime/packages ${OUT_DIR}/metainfo)
write_from(kelvora.desktop.in applications/kelvora.desktop)
write_from(kelvora-mime.xml.in mime/packages/kelvora.xml)
write_from(kelvora.metainfo.xml.in metainfo/org.kelvora.Kelvora.metainfo.xml)
