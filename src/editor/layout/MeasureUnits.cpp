/*
 * Converts between the measuring units and millimetres or screen pixels, names the units through
 * the translator, and plans ruler ticks. RulerTickPlan asks stepChoices for the unit's major steps
 * in rising order and takes the first that is wide enough on screen. It then takes the finest of
 * that step's divisions whose minor ticks are not too close. Every unit conversion goes through
 * MmPerUnit.
 */
#include "editor/layout/MeasureUnits.h"

#include "i18n/Translator.h"

#include <QList>

#include <cmath>

namespace kv::editor {

namespace {

// One possible major step and the ways it may be divided, finest first.
struct StepChoice {
    double step;
    QList<int> divisions;
};

// Steps rise 1, 2 and 5 times each power of ten, from 10^-2 (10^0 for whole units) up to 5 × 10^7.
// By default the 2 step splits into fourths or halves and the 5 step into fifths.
QList<StepChoice> stepChoices(MeasureUnit unit) {
    QList<StepChoice> choices;
    const bool inches = unit == MeasureUnit::Inches;
    // A pixel, a point or a pica is small already: their steps stay whole, and so do inches,
    // whose fractions read badly as decimals and are shown by the minor ticks instead.
    const bool whole =
        inches || unit == MeasureUnit::Pixels || unit == MeasureUnit::Points || unit == MeasureUnit::Picas;
    for (int power = whole ? 0 : -2; power <= 7; ++power) {
        const double scale = std::pow(10.0, power);
        QList<int> divisions{10, 5, 2};
        QList<int> twoDivisions{4, 2};
        if (power == 0 && inches) {
            divisions = {8, 4, 2};  // eighths, quarters, halves, as on a tape measure
        } else if (power == 0 && unit == MeasureUnit::Picas) {
            divisions = {12, 6, 2};  // a pica is twelve points
        } else if (power == 0 && whole) {
            divisions = {};  // nothing below one pixel or one point
            twoDivisions = {2};
        }
        choices << StepChoice{scale, divisions} << StepChoice{2 * scale, twoDivisions} << StepChoice{5 * scale, {5}};
    }
    return choices;
}

}  // namespace

MeasureUnit MeasureUnitOf(int code) {
    return code >= 0 && code < kMeasureUnitCount ? MeasureUnit(code) : MeasureUnit::Centimetres;
}

double MmPerUnit(MeasureUnit unit) {
    switch (unit) {
        case MeasureUnit::Inches:
            return kMmPerInch;
        case MeasureUnit::Centimetres:
            return 10.0;
        case MeasureUnit::Millimetres:
            return 1.0;
        case MeasureUnit::Picas:
            return kMmPerInch / 6.0;
        case MeasureUnit::Pixels:
            return kMmPerInch / kLogicalDpi;
        case MeasureUnit::Points:
            return kMmPerInch / 72.0;
    }
    // Reached only for a value outside the enumerators; it gives centimetres again.
    return 10.0;
}

double MmToUnit(double mm, MeasureUnit unit) {
    return mm / MmPerUnit(unit);
}

double UnitToMm(double value, MeasureUnit unit) {
    return value * MmPerUnit(unit);
}

double PixelsToMm(double pixels, double dpi) {
    return pixels * kMmPerInch / (dpi > 0 ? dpi : kLogicalDpi);
}

double MmToPixels(double mm, double dpi) {
    return mm * (dpi > 0 ? dpi : kLogicalDpi) / kMmPerInch;
}

double PixelsPerMm(double dpi, double zoomPercent) {
    // Example: 96 dpi at 100 % gives 96 / 25.4 ≈ 3.78 px per mm.
    return MmToPixels(1.0, dpi) * zoomPercent / 100.0;
}

QString UnitWord(MeasureUnit unit) {
    static const char* const keys[] = {"panels.inches", "panels.cm",     "panels.mm",
                                       "panels.picas",  "panels.pixels", "panels.points"};
    // The key tables are indexed by the enumerator's value, so their order follows the enum.
    return i18n::text(keys[int(unit)]);
}

QString UnitShortLabel(MeasureUnit unit) {
    static const char* const keys[] = {"panels.inchesShort", "panels.cmShort",     "panels.mmShort",
                                       "panels.picasShort",  "panels.pixelsShort", "panels.pointsShort"};
    return i18n::text(keys[int(unit)]);
}

int UnitDecimals(MeasureUnit unit) {
    switch (unit) {
        case MeasureUnit::Inches:
            return 3;
        case MeasureUnit::Pixels:
            return 0;
        case MeasureUnit::Millimetres:
        case MeasureUnit::Points:
            return 1;
        case MeasureUnit::Centimetres:
        case MeasureUnit::Picas:
            break;
    }
    return 2;
}

TickPlan RulerTickPlan(MeasureUnit unit, double pixelsPerMm) {
    const QList<StepChoice> choices = stepChoices(unit);
    const double pxPerUnit = pixelsPerMm * MmPerUnit(unit);
    // The largest step is used when no step is wide enough or the scale is not positive.
    const StepChoice* chosen = &choices.last();
    if (pxPerUnit > 0) {
        for (const StepChoice& c : choices) {
            // Example: centimetres at 96 dpi and 100 % give 37.8 px per unit. 0.5 cm spans 18.9 px
            // and 1 cm spans 37.8 px, so the major step is 1.
            if (c.step * pxPerUnit >= kMinMajorTickSpacingPx) {
                chosen = &c;
                break;
            }
        }
    }
    TickPlan plan{chosen->step, 1};
    for (int n : chosen->divisions) {
        // Continuing the example: tenths would be 3.78 px apart, under 4, but fifths are 7.56 px
        // apart, so the plan is {1, 5}. If no division is wide enough, minorPerMajor stays 1.
        if (chosen->step / n * pxPerUnit >= kMinMinorTickSpacingPx) {
            plan.minorPerMajor = n;
            break;
        }
    }
    return plan;
}

QString TrimmedNumber(double value, int decimals) {
    QString s = QString::number(value, 'f', decimals);
    // Zeros and then the point are chopped only while a point remains, so 100 keeps its zeros:
    // 2.500 gives 2.5, and 3.000 gives 3.
    while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.')))
        s.chop(1);
    // A tiny negative such as -0.0001 at three decimals prints -0.000, which trims to -0 and is
    // shown as 0.
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

QString TickLabel(double value) {
    return TrimmedNumber(value, 3);
}

}  // namespace kv::editor
