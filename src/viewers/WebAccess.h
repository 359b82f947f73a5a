#pragma once
// What a web page opened from an attachment or a disk file may reach. The page is a private
// copy on disk; it may not load anything from the network (a page must not tell anyone that it
// was opened) unless the user allows it for that tab, nor read other local files. Links the
// user clicks that lead to the web open in the system's browser.

#include <QUrl>

namespace kv {

// Whether the page may load this resource.
bool webRequestAllowed(const QUrl& request, const QUrl& page, bool networkAllowed);

enum class WebNavigation { Load, OpenInBrowser, Refuse };
// Where a navigation goes: the page itself loads, a clicked web or mail link goes to the
// system's browser, anything else stays put.
WebNavigation webNavigation(const QUrl& target, const QUrl& page, bool clicked, bool networkAllowed);

// Chromium's sandbox cannot run for the superuser: the engine is started without it then.
bool webSandboxNeedsDisabling();

}  // namespace kv
