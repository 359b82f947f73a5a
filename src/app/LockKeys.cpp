/*
 * Reads the toggle state of Num Lock, Caps Lock and Scroll Lock from the X11 keyboard extension or
 * the Windows key states. Other builds, and X11 builds without a display connection, return
 * nullopt.
 */
#include "app/LockKeys.h"

#include <QGuiApplication>

#ifdef KV_HAVE_X11
#include <X11/XKBlib.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace kv {

std::optional<LockKeys> readLockKeys() {
#ifdef KV_HAVE_X11
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return std::nullopt;
    auto indicator = [display](const char* name) {
        Bool on = False;
        // Only an existing atom is looked up, so a server without the named indicator gives None
        // and the key reads as off.
        const Atom atom = XInternAtom(display, name, True);
        if (atom == None || !XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr))
            return false;
        return on == True;
    };
    return LockKeys{indicator("Num Lock"), indicator("Caps Lock"), indicator("Scroll Lock")};
#elif defined(Q_OS_WIN)
    return LockKeys{(GetKeyState(VK_NUMLOCK) & 1) != 0, (GetKeyState(VK_CAPITAL) & 1) != 0,
                    (GetKeyState(VK_SCROLL) & 1) != 0};
#else
    return std::nullopt;
#endif
}

}  // namespace kv
