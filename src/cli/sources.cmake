# Every command file of src/cli registers its own commands; new files join by being here.
file(GLOB KV_CLI_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/cli/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/cli/*.h)
target_sources(kvrtool PRIVATE ${KV_CLI_SOURCES})
