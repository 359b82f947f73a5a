#pragma once
// The PDF, web-page and office viewers live in a library of their own (Qt PDF and Qt WebEngine
// are large): the program registers them at start, before its viewer window is made.

namespace kv {

void registerDocumentViewers();

}  // namespace kv
