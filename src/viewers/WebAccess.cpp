/*
 * Decides what a page shown from a private file copy may load and where its navigations go, as
 * plain functions of the requested URL, the page's own URL and the tab's network switch.
 * webRequestAllowed judges every resource, webNavigation sorts navigations into load, hand to the
 * browser or refuse, and both treat the page itself through samePage.
 */
#include "viewers/WebAccess.h"

#include <unistd.h>

namespace kv {
namespace {

// Schemes are compared lower-cased, so "HTTPS" counts as network too.
bool isNetwork(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QStringLiteral("http") || scheme == QStringLiteral("https") || scheme == QStringLiteral("ftp") ||
           scheme == QStringLiteral("ws") || scheme == QStringLiteral("wss");
}

// Query and fragment are dropped first, so page.html#top and page.html?x=1 both match page.html.
bool samePage(const QUrl& a, const QUrl& b) {
    return a.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery) == b.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery);
}

}  // namespace

bool webRequestAllowed(const QUrl& request, const QUrl& page, bool networkAllowed) {
    const QString scheme = request.scheme().toLower();
    if (isNetwork(request))
        return networkAllowed;
    // Data held inside the page needs no file or network, so it passes whatever the switch says.
    if (scheme == QStringLiteral("data") || scheme == QStringLiteral("blob") || scheme == QStringLiteral("about"))
        return true;
    // A saved page (MHTML) carries its parts inside: they are the page's own file.
    if (request.isLocalFile())
        return samePage(request, page);
    // Parts of a saved page addressed by cid pass; any other scheme is refused.
    return scheme == QStringLiteral("cid");
}

// The page itself is tested first, so a jump to its own anchor never goes to the browser.
WebNavigation webNavigation(const QUrl& target, const QUrl& page, bool clicked, bool networkAllowed) {
    if (samePage(target, page) || target.scheme() == QStringLiteral("about"))
        return WebNavigation::Load;
    const QString scheme = target.scheme().toLower();
    if (clicked && (isNetwork(target) || scheme == QStringLiteral("mailto")))
        return WebNavigation::OpenInBrowser;
    // A navigation nobody clicked, such as a script or redirect, reaches the web only while the
    // tab allows the network.
    if (!clicked && isNetwork(target) && networkAllowed)
        return WebNavigation::Load;
    return WebNavigation::Refuse;
}

bool webSandboxNeedsDisabling() {
    // An effective user id of 0 is the superuser.
    return geteuid() == 0;
}

}  // namespace kv
