#pragma once
// Marks drawn over the text that the text itself does not carry: small flags where anchors
// are, and dotted cell outlines for tables drawn without borders. Both work on the blocks in
// `visible` only (layout coordinates) and scale with the zoom.

class QPainter;
class QRectF;
class QTextDocument;

namespace kv::editor {

void PaintAnchorMarks(QPainter& painter, const QTextDocument& document, const QRectF& visible, double zoom);
void PaintTableGridLines(QPainter& painter, const QTextDocument& document, const QRectF& visible, double zoom);

}  // namespace kv::editor
