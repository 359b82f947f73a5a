/*
 * Keeps one process-wide help handler in a function-local static. showHelp forwards to it only
 * when a handler has been set.
 */
#include "common/HelpRequest.h"

namespace kv::help {
namespace {
HelpHandler& handler() {
    static HelpHandler instance;
    return instance;
}
}  // namespace

void setHelpHandler(HelpHandler newHandler) {
    handler() = std::move(newHandler);
}

void showHelp(int context) {
    if (handler())
        handler()(context);
}

}  // namespace kv::help
