#pragma once
// Which picture of a laid-out document lies under a point, for what the editor shows on hover.

#include <optional>

class QPointF;
class QTextDocument;

namespace kv::editor {

// The document position of the picture whose box contains `point` (layout coordinates), or
// nullopt over text, space or nothing.
std::optional<int> PictureAt(const QTextDocument& doc, const QPointF& point);

}  // namespace kv::editor
