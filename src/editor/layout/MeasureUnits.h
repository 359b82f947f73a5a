#pragma once
// The document's measuring units (0 inches, 1 cm, 2 mm, 3 picas, 4 pixels, 5 points, as stored
// in PageLayout::unit): conversion to and from millimetres and screen pixels, their words for
// the status bar and the menus, their short labels, and the tick plan of a ruler drawn in one.
//
// Pixels as a unit are logical pixels of 1/96 inch, whatever the screen; a pica is 1/6 inch and
// a point 1/72 inch.

#include <QString>

namespace kv::editor {

enum class MeasureUnit { Inches = 0, Centimetres = 1, Millimetres = 2, Picas = 3, Pixels = 4, Points = 5 };

inline constexpr int kMeasureUnitCount = 6;
inline constexpr double kMmPerInch = 25.4;
inline constexpr double kLogicalDpi = 96.0;

// The unit stored under `code`; codes out of 0..5 (a damaged note) give centimetres, the default
// of a new document.
MeasureUnit MeasureUnitOf(int code);
inline int UnitCode(MeasureUnit unit) {
    return int(unit);
}

double MmPerUnit(MeasureUnit unit);
double MmToUnit(double mm, MeasureUnit unit);
double UnitToMm(double value, MeasureUnit unit);
// Screen pixels at `dpi` dots per inch; a dpi that is not positive counts as 96.
double PixelsToMm(double pixels, double dpi);
double MmToPixels(double mm, double dpi);
// Pixels per millimetre on a screen of `dpi` shown at `zoomPercent`.
double PixelsPerMm(double dpi, double zoomPercent);

// "inches", "cm", "mm", "picas", "pixels", "points" in the current language (status bar,
// ruler menu, unit boxes).
QString UnitWord(MeasureUnit unit);
// "in", "cm", "mm", "pc", "px", "pt" in the current language (spin box suffixes, ruler corner).
QString UnitShortLabel(MeasureUnit unit);
// How many decimals a measure in this unit is worth showing: pixels 0, mm and points 1, the
// others 2 (3 for inches).
int UnitDecimals(MeasureUnit unit);

// Where a ruler puts its ticks, in the unit: a labelled major tick every `major` units and
// `minorPerMajor` steps between two of them (1: no minor ticks).
struct TickPlan {
    double major = 1;
    int minorPerMajor = 1;
    double minor() const { return major / minorPerMajor; }
    bool operator==(const TickPlan&) const = default;
};

// Major labels stand at least this far apart; a centimetre at 100 % (37.8 px) still gets one.
inline constexpr double kMinMajorTickSpacingPx = 36.0;
// Minor ticks closer than this would smear into a grey band.
inline constexpr double kMinMinorTickSpacingPx = 4.0;

// The finest plan whose labels keep kMinMajorTickSpacingPx apart at `pixelsPerMm` (zoom
// included), with as many minor ticks as keep kMinMinorTickSpacingPx apart. Majors step
// 1-2-5 through the powers of ten, down to 0.01 for cm and mm and to 1 for the other units;
// an inch divides in eighths, quarters or halves, a pica in points, the rest in tenths,
// fifths or halves.
TickPlan RulerTickPlan(MeasureUnit unit, double pixelsPerMm);
// `value` with at most `decimals` decimals, trailing zeros trimmed, never "-0".
QString TrimmedNumber(double value, int decimals);
// A tick label: up to three decimals, trailing zeros trimmed, never "-0".
QString TickLabel(double value);

}  // namespace kv::editor
