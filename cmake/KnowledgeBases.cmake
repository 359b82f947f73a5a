# Help.kvr and Examples.kvr, made by kvrtool at build time from the pages kept in data/help and
# data/examples, into the program's folder where dataPath() finds them (installed by Install.cmake).
set(KV_KNOWLEDGE_BASES)
foreach(kv_kb Help Examples)
  string(TOLOWER ${kv_kb} kv_kb_folder)
  set(kv_kb_source ${PROJECT_SOURCE_DIR}/data/${kv_kb_folder})
  set(kv_kb_output ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${kv_kb}.kvr)
  file(GLOB_RECURSE kv_kb_pages CONFIGURE_DEPENDS ${kv_kb_source}/*)
  add_custom_command(OUTPUT ${kv_kb_output}
    COMMAND $<TARGET_FILE:kvrtool> build-kvr ${kv_kb_source} ${kv_kb_output}
    DEPENDS kvrtool ${kv_kb_pages}
    COMMENT "Building ${kv_kb}.kvr from data/${kv_kb_folder}"
    VERBATIM)
  list(APPEND KV_KNOWLEDGE_BASES ${kv_kb_output})
endforeach()
add_custom_target(kv_knowledge_bases ALL DEPENDS ${KV_KNOWLEDGE_BASES})
