#pragma once
// The "Clipboard Manager" submenu of the editor's context menu and of the Edit menu: one entry
// per history text; choosing one puts that text on the clipboard and pastes it.

#include <functional>

class QMenu;

namespace kv::clipman {

class ClipboardRecorder;

// Refills `menu` from the history (entries disabled when `writable` is false).
void FillClipPasteMenu(QMenu* menu, ClipboardRecorder& recorder, bool writable, std::function<void()> paste);

}  // namespace kv::clipman
