#pragma once
// Layout rules of the main window, free of widgets so that they can be tested: where the window
// goes, which of the editor and attachment panes keeps a fixed height, how wide a status panel is.

#include <QRect>

namespace kv::rules {

// Stored bounds of a window; left == -1 means nothing was stored yet (first start).
struct StoredBounds {
    int left = -1;
    int top = -1;
    int width = 0;
    int height = 0;
};

// First start: 10 % of the screen as position and 80 % as size (integer division first).
// Otherwise the stored bounds, with an edge at or beyond the screen moved back onto it.
QRect placeWindow(const StoredBounds& stored, const QRect& screen);

// The stored file-panel width, 0 replaced by 220.
int filePanelWidth(int stored);

enum class FixedPane { Editor, Attachments };
// At start: the smaller of the two keeps a fixed height; on a tie the attachment panel.
FixedPane initialFixedPane(int editHeight, int attachHeight);
// After the splitter was dragged: a fixed pane that has grown taller than the other hands the
// fixed role over.
FixedPane fixedPaneAfterDrag(FixedPane current, int editHeight, int attachHeight);

// A status-bar panel is as wide as its text plus 8 pixels, at least 50.
int statusPanelWidth(int textWidth);

}  // namespace kv::rules
