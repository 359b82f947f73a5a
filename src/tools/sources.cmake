# Files of this subsystem: target_sources(kvcore|kvui|kelvora|kvrtool PRIVATE ...)
# The system tools of the Tools menu: the first installed program of each kind.
target_sources(kvcore PRIVATE
  tools/SystemTools.cpp tools/SystemTools.h)
# The statistics of the note in the editor.
target_sources(kvcore PRIVATE
  tools/NoteStatistics.cpp tools/NoteStatistics.h)
target_sources(kvui PRIVATE
  tools/StatForm.cpp tools/StatForm.h)
# The node properties window.
target_sources(kvcore PRIVATE
  tools/NodeInfo.cpp tools/NodeInfo.h)
target_sources(kvui PRIVATE
  tools/NodeInfoForm.cpp tools/NodeInfoForm.h)
