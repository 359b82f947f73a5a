# Files of this subsystem: target_sources(kvcore|kvui|kelvora|kvrtool PRIVATE ...)
# The system tools of the Tools menu: the first installed program of each kind.
target_sources(kvcore PRIVATE
  tools/SystemTools.cpp tools/SystemTools.h)
