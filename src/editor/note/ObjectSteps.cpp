/*
 * Finds where the next or previous object of a kind starts by listing every start of that kind in
 * ascending position and searching that list. objectStarts walks the frame tree for tables, and
 * walks every block and its fragments for the other kinds. nextObjectPosition rebuilds the list on
 * each call and binary-searches it, so it relies on the list being sorted.
 */
#include "editor/note/ObjectSteps.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <vector>

namespace kv::editor {
namespace {

// Recurses depth-first, so tables nested in cells or other frames are found too; a table's start
// is the first position inside its frame.
void collectTables(QTextFrame* frame, std::vector<int>& starts) {
    for (QTextFrame* child : frame->childFrames()) {
        if (qobject_cast<QTextTable*>(child))
            starts.push_back(child->firstPosition());
        collectTables(child, starts);
    }
}

// Every place where an object of `kind` starts, in document order.
std::vector<int> objectStarts(const QTextDocument& doc, BrowseKind kind) {
    std::vector<int> starts;
    if (kind == BrowseKind::Tables) {
        collectTables(doc.rootFrame(), starts);
        // Sorted because the binary search in nextObjectPosition needs ascending order; the block
        // walk below already yields it.
        std::sort(starts.begin(), starts.end());
        return starts;
    }
    const QString notePrefix = kind == BrowseKind::Footnotes ? QStringLiteral("#kvfn-") : QStringLiteral("#kven-");
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (kind == BrowseKind::Headlines) {
            // length() counts the block separator, so a length of 1 is an empty heading, which is
            // skipped.
            if (block.blockFormat().headingLevel() > 0 && block.length() > 1)
                starts.push_back(block.position());
            continue;
        }
        QString previous;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QString href = format.isAnchor() ? format.anchorHref() : QString();
            switch (kind) {
                case BrowseKind::Pictures:
                    if (format.isImageFormat())
                        for (int i = 0; i < fragment.length(); ++i)
                            starts.push_back(fragment.position() + i);
                    break;
                case BrowseKind::Hyperlinks:
                    // previous holds the last fragment's href within this block, so a link split
                    // into fragments by formatting counts once.
                    if (!href.isEmpty() && href != previous)
                        starts.push_back(fragment.position());
                    break;
                case BrowseKind::Footnotes:
                case BrowseKind::Endnotes:
                    if (href.startsWith(notePrefix) && href != previous)
                        starts.push_back(fragment.position());
                    break;
                default:
                    break;
            }
            previous = href;
        }
    }
    return starts;
}

}  // namespace

std::optional<int> nextObjectPosition(const QTextDocument& doc, BrowseKind kind, int from, bool forward) {
    const std::vector<int> starts = objectStarts(doc, kind);
    if (forward) {
        // Forward takes the first start strictly after from: with starts {3, 10, 20}, from 10
        // gives 20 and from 20 gives nullopt.
        const auto next = std::upper_bound(starts.begin(), starts.end(), from);
        return next == starts.end() ? std::nullopt : std::optional<int>(*next);
    }
    // Backward takes the start just before the first one at or after from: from 10 gives 3, from 3
    // gives nullopt.
    const auto after = std::lower_bound(starts.begin(), starts.end(), from);
    return after == starts.begin() ? std::nullopt : std::optional<int>(*(after - 1));
}

}  // namespace kv::editor
