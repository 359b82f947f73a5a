/*
 * Saves a window's position, and optionally its size, to a settings section and restores them. A
 * window that would start at or beyond the right or bottom edge of the primary screen's available
 * area is pulled back onto it.
 */
#include "editor/links/WindowPlace.h"

#include "common/SettingsStore.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace kv::editor {

void restoreWindowPlace(QWidget* window, const QString& section, bool withSize) {
    if (withSize) {
        const int width = settings::ReadInteger(section, QStringLiteral("Width"), 0);
        const int height = settings::ReadInteger(section, QStringLiteral("Height"), 0);
        // Both sides must be stored; the restored size never drops below the window's minimum
        // size.
        if (width > 0 && height > 0)
            window->resize(window->minimumSize().expandedTo(QSize(width, height)));
    }
    const int left = settings::ReadInteger(section, QStringLiteral("Left"), -1);
    const int top = settings::ReadInteger(section, QStringLiteral("Top"), -1);
    // The -1 defaults mean nothing is stored; negative stored positions are not restored either.
    if (left < 0 || top < 0)
        return;
    const QScreen* screen = QApplication::primaryScreen();
    // Without a primary screen, a 1024x768 area is assumed.
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QSize size = window->size();
    // A stored edge at or past the area's far edge is moved so the window ends there, but never
    // before the area's start; e.g. right 1919, width 800 and Left 2500 give 1119.
    window->move(left >= room.right() ? qMax(room.left(), room.right() - size.width()) : left,
                 top >= room.bottom() ? qMax(room.top(), room.bottom() - size.height()) : top);
}

void storeWindowPlace(const QWidget* window, const QString& section, bool withSize) {
    // The position is always written; the size only when asked, matching the withSize flag of
    // restoreWindowPlace.
    settings::WriteInteger(section, QStringLiteral("Left"), window->x());
    settings::WriteInteger(section, QStringLiteral("Top"), window->y());
    if (!withSize)
        return;
    settings::WriteInteger(section, QStringLiteral("Width"), window->width());
    settings::WriteInteger(section, QStringLiteral("Height"), window->height());
}

}  // namespace kv::editor
