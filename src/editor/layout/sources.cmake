# Page layout: page formats, margins, geometry, view settings, measuring units, printing, the
# display switches kept per knowledge base.
target_sources(kvcore PRIVATE
  editor/layout/MeasureUnits.cpp editor/layout/MeasureUnits.h
  editor/layout/PageFormats.cpp editor/layout/PageFormats.h
  editor/layout/PageGeometry.cpp editor/layout/PageGeometry.h
  editor/layout/PageMargins.cpp editor/layout/PageMargins.h
  editor/layout/PagePrinter.cpp editor/layout/PagePrinter.h
  editor/layout/ViewSettings.cpp editor/layout/ViewSettings.h
  editor/layout/EditorPreferences.cpp editor/layout/EditorPreferences.h)
