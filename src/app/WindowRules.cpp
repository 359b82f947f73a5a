/*
 * Computes the main window's placement, pane and panel sizes from plain numbers, with no widgets
 * involved.
 */
#include "app/WindowRules.h"

#include <algorithm>

namespace kv::rules {

QRect placeWindow(const StoredBounds& stored, const QRect& screen) {
    const int sw = screen.width();
    const int sh = screen.height();
    if (stored.left == -1)
        return QRect(screen.left() + sw / 100 * 10, screen.top() + sh / 100 * 10, sw / 100 * 80, sh / 100 * 80);
    const int width = std::max(stored.width, 100);
    const int height = std::max(stored.height, 100);
    int left = stored.left;
    int top = stored.top;
    // Only an edge at or beyond the right or bottom end is moved. For example, left 2000 and width
    // 800 on a screen 1920 wide gives left 1120.
    if (left >= screen.left() + sw)
        left = screen.left() + sw - width;
    if (top >= screen.top() + sh)
        top = screen.top() + sh - height;
    return QRect(left, top, width, height);
}

int filePanelWidth(int stored) {
    return stored == 0 ? 220 : stored;
}

FixedPane initialFixedPane(int editHeight, int attachHeight) {
    return editHeight < attachHeight ? FixedPane::Editor : FixedPane::Attachments;
}

FixedPane fixedPaneAfterDrag(FixedPane current, int editHeight, int attachHeight) {
    // On a tie the current pane keeps the fixed height.
    if (current == FixedPane::Attachments && attachHeight > editHeight)
        return FixedPane::Editor;
    if (current == FixedPane::Editor && editHeight > attachHeight)
        return FixedPane::Attachments;
    return current;
}

int statusPanelWidth(int textWidth) {
    // Text 30 wide gives 50; text 60 wide gives 68.
    return std::max(50, textWidth + 8);
}

}  // namespace kv::rules
