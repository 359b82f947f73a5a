#pragma once
// The rule every way of editing margins keeps: margins are never negative and leave at least
// kMinTextLengthMm of text between them, across and down.

namespace kv::editor {

struct PageLayout;

inline constexpr double kMinTextLengthMm = 10.0;

// `wanted` brought within 0 .. pageLengthMm - otherMm - kMinTextLengthMm (0 when even that
// range is empty: the other margin is already too large, and this one cannot help).
double ClampMargin(double wanted, double otherMm, double pageLengthMm);
// Whether two opposite margins leave enough text on a page of that length.
bool MarginsLeaveText(double startMm, double endMm, double pageLengthMm);
// Both directions of `layout`, on its page format and orientation.
bool MarginsLeaveText(const PageLayout& layout);

// `layout` with margins that leave text: where two opposite margins leave less than
// kMinTextLengthMm (a damaged or hand-made note), both shrink in proportion until they do.
// Pages are shown and printed this way; the note keeps its own values.
PageLayout WithUsableMargins(PageLayout layout);

}  // namespace kv::editor
