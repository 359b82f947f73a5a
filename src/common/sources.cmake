target_sources(kvcore PRIVATE common/Error.h common/Result.h common/HeadlessGui.h common/HeadlessGui.cpp)
