#pragma once
// Programs without windows (kvrtool, the tests and benches of the core) still convert and lay out
// rich text, and Qt's text layout needs a QGuiApplication for its fonts: without one, converting
// a note can crash inside the font code. The offscreen platform gives one without a display.

#include <memory>

class QGuiApplication;

namespace kv {

enum class PlatformChoice {
    Always,     // never wants a display: a platform set in the environment is overridden
    UnlessSet,  // a platform named in QT_QPA_PLATFORM is kept (tests may run on xcb)
};

// The application object of a program without windows. The platform's start-up remark about a
// missing XDG_RUNTIME_DIR (usual on servers and in scripts, and harmless here) is not printed.
std::unique_ptr<QGuiApplication> makeHeadlessGuiApplication(int& argc, char** argv, PlatformChoice choice);

}  // namespace kv
