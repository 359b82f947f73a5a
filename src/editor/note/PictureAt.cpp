/*
 * Finds the picture under a point by hit-testing the layout for the nearest caret position. It
 * then checks the characters on both sides of that position for an image format and for a
 * character box that contains the point.
 */
#include "editor/note/PictureAt.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace kv::editor {
namespace {

bool isPicture(const QTextDocument& doc, int position) {
    // QTextCursor takes a non-const document; this cursor only moves and reads.
    QTextCursor cursor(const_cast<QTextDocument*>(&doc));
    cursor.setPosition(position);
    // A cursor reports the format of the character before it.
    if (!cursor.movePosition(QTextCursor::NextCharacter))
        return false;
    return cursor.charFormat().isImageFormat();
}

bool boxContains(const QTextDocument& doc, int position, const QPointF& point) {
    const QTextBlock block = doc.findBlock(position);
    if (!block.isValid() || !block.layout())
        return false;
    const int at = position - block.position();
    const QTextLine line = block.layout()->lineForTextPosition(at);
    if (!line.isValid())
        return false;
    const QRectF blockRect = doc.documentLayout()->blockBoundingRect(block);
    // The box runs from the caret before the character to the caret after it on its line, so its
    // width is the picture's; min and abs cover right-to-left text.
    const double left = line.cursorToX(at), right = line.cursorToX(at + 1);
    const QRectF box(blockRect.left() + qMin(left, right), blockRect.top() + line.y(), qAbs(right - left),
                     line.height());
    return box.contains(point);
}

}  // namespace

std::optional<int> PictureAt(const QTextDocument& doc, const QPointF& point) {
    // ExactHit gives a negative result when the point is over no text.
    const int hit = doc.documentLayout()->hitTest(point, Qt::ExactHit);
    if (hit < 0)
        return std::nullopt;
    // The hit is the caret place nearest the point: on a picture's right half, the one after it.
    for (const int position : {hit, hit - 1})
        if (position >= 0 && isPicture(doc, position) && boxContains(doc, position, point))
            return position;
    return std::nullopt;
}

}  // namespace kv::editor
