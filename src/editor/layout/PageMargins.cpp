/*
 * Keeps the margin rule in millimetres. ClampMargin bounds one margin while it is edited, and
 * MarginsLeaveText checks a pair of margins or a whole layout. WithUsableMargins repairs a layout
 * by shrinking each pair that breaks the rule. The layout forms transpose the portrait size for
 * landscape, so left and right are measured against the width as shown.
 */
#include "editor/layout/PageMargins.h"

#include "editor/layout/PageFormats.h"
#include "editor/note/NoteDocument.h"

#include <algorithm>

namespace kv::editor {

namespace {
// Typed values go through a unit conversion; a hair's breadth below the limit still meets it.
constexpr double kTolerance = 1e-6;
}  // namespace

double ClampMargin(double wanted, double otherMm, double pageLengthMm) {
    // Page 210, other margin 20: most is 180; from an other margin of 200 upward, most is 0.
    const double most = std::max(0.0, pageLengthMm - otherMm - kMinTextLengthMm);
    return std::clamp(wanted, 0.0, most);
}

bool MarginsLeaveText(double startMm, double endMm, double pageLengthMm) {
    return startMm >= 0 && endMm >= 0 && pageLengthMm - startMm - endMm >= kMinTextLengthMm - kTolerance;
}

bool MarginsLeaveText(const PageLayout& layout) {
    QSizeF size = PageFormatSizeMm(layout.pageFormat);
    if (layout.landscape)
        size.transpose();
    return MarginsLeaveText(layout.marginLeft, layout.marginRight, size.width()) &&
           MarginsLeaveText(layout.marginTop, layout.marginBottom, size.height());
}

PageLayout WithUsableMargins(PageLayout layout) {
    QSizeF size = PageFormatSizeMm(layout.pageFormat);
    if (layout.landscape)
        size.transpose();
    auto fit = [](double& start, double& end, double length) {
        if (MarginsLeaveText(start, end, length))
            return;
        start = std::max(0.0, start);
        end = std::max(0.0, end);
        const double room = std::max(0.0, length - kMinTextLengthMm);
        // Both margins scale by the same factor; length 50 with margins 30 and 30 gives room 40,
        // scale 2/3, and margins 20 and 20, leaving exactly 10. With both at zero the scale stays
        // 0.
        const double scale = start + end > 0 ? room / (start + end) : 0.0;
        start *= scale;
        end *= scale;
    };
    fit(layout.marginLeft, layout.marginRight, size.width());
    // Across and down are repaired independently, so a bad top/bottom pair leaves left and right
    // as they are.
    fit(layout.marginTop, layout.marginBottom, size.height());
    return layout;
}

}  // namespace kv::editor
