#pragma once
// Where each window's Help command leads. Windows of every layer ask here for the help of their
// context; the program sets the one handler that shows it (app/ContextHelp). Without a handler
// (kvrtool, tests) a request does nothing.

#include <functional>

namespace kv::help {

// Help contexts: 0 is the start page of the help in the current language. Windows that have a
// page of their own in the help file name its identifier here.
inline constexpr int kStartPage = 0;

using HelpHandler = std::function<void(int context)>;
void setHelpHandler(HelpHandler handler);
void showHelp(int context = kStartPage);

}  // namespace kv::help
