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
# The screenshot frame; under Wayland the picture comes from the desktop portal over D-Bus.
find_package(Qt6 REQUIRED COMPONENTS DBus)
target_link_libraries(kvui PUBLIC Qt6::DBus)
target_sources(kvui PRIVATE
  tools/ScreenGrab.cpp tools/ScreenGrab.h
  tools/ScreenshotForm.cpp tools/ScreenshotForm.h)
# Speech: espeak-ng synthesises into memory, Qt Multimedia plays.
pkg_check_modules(ESPEAK_NG REQUIRED IMPORTED_TARGET espeak-ng)
target_link_libraries(kvcore PUBLIC PkgConfig::ESPEAK_NG)
target_sources(kvcore PRIVATE
  tools/SpeechSynthesis.cpp tools/SpeechSynthesis.h)
find_package(Qt6 REQUIRED COMPONENTS Multimedia)
target_link_libraries(kvui PUBLIC Qt6::Multimedia)
target_sources(kvui PRIVATE
  tools/SpeechPlayer.cpp tools/SpeechPlayer.h
  tools/SpeechForm.cpp tools/SpeechForm.h)
