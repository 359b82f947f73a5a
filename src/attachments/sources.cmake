# Files of this subsystem: target_sources(kvcore|kvui|kelvora|kvrtool PRIVATE ...)
