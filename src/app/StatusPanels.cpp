/*
 * Builds the status bar's ten labels and keeps their texts and widths in step. The constructor
 * adds the document panels on the left and the indicators as permanent widgets on the right. It
 * installs an application-wide event filter for the Insert toggle, and polls the lock keys every
 * 300 ms when the platform can report them. All writes go through setText, which also resizes the
 * panel.
 */
#include "app/StatusPanels.h"

#include "app/LockKeys.h"
#include "app/WindowRules.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

namespace kv {

StatusPanels::StatusPanels(QStatusBar* bar) : QObject(bar) {
    for (int i = 0; i < count; ++i) {
        auto* label = new QLabel(bar);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        label->setAlignment(Qt::AlignCenter);
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        label->setTextFormat(Qt::PlainText);
        // The array is indexed by the StatusPanel constants, so the order of creation must match
        // them.
        m_panels[i] = label;
        // The indicators sit at the right end, the document panels at the left.
        if (i < StatusPanel::FirstIndicator)
            bar->addWidget(label);
        else
            bar->addPermanentWidget(label);
        // Setting empty text gives each panel its minimum width from the start.
        setText(i, QString());
    }
    // A filter on the application sees key presses meant for every widget, not only this object.
    qApp->installEventFilter(this);

    // The lock lights change outside the program too, so they are looked at while it runs.
    if (readLockKeys()) {
        // The timer exists only if the lock keys could be read at construction; otherwise the
        // three lock panels stay empty for good.
        auto* timer = new QTimer(this);
        timer->setInterval(300);
        connect(timer, &QTimer::timeout, this, &StatusPanels::refreshLockKeys);
        timer->start();
        refreshLockKeys();
    }
}

void StatusPanels::refreshLockKeys() {
    const std::optional<LockKeys> keys = readLockKeys();
    if (!keys)
        return;
    const auto show = [this](int index, bool on, const char* text) {
        const QString wanted = on ? QString::fromLatin1(text) : QString();
        // Text is set only when it changes, so polling every 300 ms does not resize the panels
        // each time.
        if (this->text(index) != wanted)
            setText(index, wanted);
    };
    show(StatusPanel::NumLock, keys->num, "NUM");
    show(StatusPanel::CapsLock, keys->caps, "CAPS");
    show(StatusPanel::ScrollLock, keys->scroll, "SCR");
}

QLabel* StatusPanels::panel(int index) const {
    // An out-of-range index gives null, which setText ignores and for which text returns an empty
    // string.
    return index >= 0 && index < count ? m_panels[index] : nullptr;
}

void StatusPanels::setText(int index, const QString& text) {
    QLabel* label = panel(index);
    if (!label)
        return;
    label->setText(text);
    // The frame is added on both sides, so the width from rules::statusPanelWidth stays free for
    // the text itself.
    label->setFixedWidth(rules::statusPanelWidth(label->fontMetrics().horizontalAdvance(text)) +
                         2 * label->frameWidth());
}

QString StatusPanels::text(int index) const {
    QLabel* label = panel(index);
    return label ? label->text() : QString();
}

void StatusPanels::clearDocumentPanels() {
    // Clears indices 0 to 5 and leaves the lock and Insert indicators alone.
    for (int i = 0; i < StatusPanel::FirstIndicator; ++i)
        setText(i, QString());
}

bool StatusPanels::eventFilter(QObject* watched, QEvent* event) {
    // A key press passes the filter once for each widget it propagates to; count the first.
    if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget()) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only a bare Insert counts. Shift+Insert and held-down repeats do not toggle the mode.
        if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier && !key->isAutoRepeat()) {
            m_insertMode = !m_insertMode;
            setText(StatusPanel::Insert, m_insertMode ? QStringLiteral("INS") : QString());
        }
    }
    // The filter never consumes events, so the Insert key still reaches the focused widget.
    return QObject::eventFilter(watched, event);
}

}  // namespace kv
