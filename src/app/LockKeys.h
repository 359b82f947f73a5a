#pragma once
// The keyboard's Num Lock, Caps Lock and Scroll Lock states, where the platform can tell them
// (X11 through its keyboard extension, Windows through the key states); nullopt elsewhere
// (Wayland, the offscreen platform).

#include <optional>

namespace kv {

struct LockKeys {
    bool num = false;
    bool caps = false;
    bool scroll = false;
};

std::optional<LockKeys> readLockKeys();

}  // namespace kv
