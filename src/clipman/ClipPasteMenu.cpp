/*
 * Rebuilds a paste submenu from the recorder's history on each fill. Each entry shows its text on
 * one elided line with ClipHint as tooltip. Choosing an entry copies the history text at that
 * index to the clipboard, then runs the optional paste callback.
 */
#include "clipman/ClipPasteMenu.h"

#include "clipman/ClipHistory.h"
#include "clipman/ClipboardRecorder.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenu>

namespace kv::clipman {

void FillClipPasteMenu(QMenu* menu, ClipboardRecorder& recorder, bool writable, std::function<void()> paste) {
    menu->clear();
    const QStringList texts = recorder.history().ClipHistoryTexts();
    const QFontMetrics metrics(menu->font());
    for (int i = 0; i < texts.size(); ++i) {
        // The full text on one line, elided to a readable width (a menu entry has one line).
        QString caption = texts[i].left(2000);
        // Line breaks and tabs become spaces so the caption stays on one line; '&' is doubled
        // because a menu reads a single '&' as a shortcut marker.
        caption.replace(u'\n', u' ').replace(u'\r', u' ').replace(u'\t', u' ').replace(u'&', QStringLiteral("&&"));
        QAction* entry = menu->addAction(metrics.elidedText(caption, Qt::ElideRight, 60 * metrics.averageCharWidth()));
        entry->setToolTip(ClipHint(texts[i]));
        entry->setEnabled(writable);
        // The entry keeps the index it had when the menu was filled.
        QObject::connect(entry, &QAction::triggered, menu, [&recorder, i, paste] {
            recorder.CopyClipHistoryEntry(i);
            if (paste)
                paste();
        });
    }
    menu->menuAction()->setEnabled(writable && !texts.isEmpty());
}

}  // namespace kv::clipman
