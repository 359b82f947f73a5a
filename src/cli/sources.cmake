target_sources(kvrtool PRIVATE
  cli/CliCommand.h
  cli/CliOpen.cpp cli/CliOpen.h
  cli/StoreCommands.cpp
  cli/main.cpp)
