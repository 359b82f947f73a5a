/*
 * Shows an HTML or saved page in a WebEngine view fenced by two checks that both defer to the
 * WebAccess rules: WebRequestGate, installed as the profile's interceptor, judges every resource
 * request, and GatedPage judges navigations. Both compare against the file URL that showBytes
 * records before loading, and against the tab's network switch, which starts off. showBytes writes
 * the bytes to a temporary directory and loads that file. setNetworkAllowed moves the gate, the
 * engine setting and the menu check together. createActions builds the Print, Copy, Select All,
 * Find and Allow Network actions and their menus, and retranslate labels them.
 */
#include "viewers/WebViewer.h"

#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "viewers/ViewerActions.h"
#include "viewers/WebAccess.h"

#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QInputDialog>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolBar>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <atomic>

namespace kv {

// Checks every request the page makes (on the engine's I/O thread).
class WebRequestGate : public QWebEngineUrlRequestInterceptor {
public:
    // Runs off the GUI thread, hence the atomic switch; any request webRequestAllowed refuses is
    // blocked.
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (!webRequestAllowed(info.requestUrl(), m_page, m_network.load()))
            info.block(true);
    }
    void setPage(const QUrl& page) { m_page = page; }
    void setNetworkAllowed(bool allowed) { m_network.store(allowed); }
    bool networkAllowed() const { return m_network.load(); }

private:
    QUrl m_page;  // set before the page loads, read while it loads
    // Starts false, so a new tab loads nothing from the network until Allow Network is checked.
    std::atomic<bool> m_network{false};
};

namespace {

// Keeps navigation on the page itself; clicked web links go to the system's browser.
class GatedPage : public QWebEnginePage {
public:
    GatedPage(QWebEngineProfile* profile, WebRequestGate& gate, QObject* parent)
        : QWebEnginePage(profile, parent), m_gate(gate) {}
    // Set by showBytes to the same URL as the gate's page.
    QUrl home;

protected:
    // Frames inside the page are judged like resources; only the main frame gets the navigation
    // rules, where a click is what may send a link to the browser.
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (!isMainFrame)
            return webRequestAllowed(url, home, m_gate.networkAllowed());
        switch (webNavigation(url, home, type == NavigationTypeLinkClicked, m_gate.networkAllowed())) {
            case WebNavigation::Load:
                return true;
            case WebNavigation::OpenInBrowser:
                QDesktopServices::openUrl(url);
                // Returning false keeps the tab on its page after handing the link on.
                return false;
            case WebNavigation::Refuse:
                return false;
        }
        // Refuses anything the switch did not return for.
        return false;
    }
    // Pages may not open windows of their own (Ctrl+N, window.open).
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

private:
    WebRequestGate& m_gate;
};

}  // namespace

// m_gate is made in the initializer list, so it exists before the body hands it to the profile and
// page.
WebViewer::WebViewer(ViewerHost& host, const ViewerDocument& document, QWidget* parent)
    : Viewer(host, document, parent), m_gate(std::make_unique<WebRequestGate>()) {
    setObjectName(QStringLiteral("HtmViewer"));
    // A profile of its own, kept in memory only: no cookies or cache outlive the tab.
    m_profile = new QWebEngineProfile(this);
    // The gate stays owned by m_gate, which is destroyed only after the destructor body has
    // deleted the profile, so the interceptor outlives the profile that calls it.
    m_profile->setUrlRequestInterceptor(m_gate.get());
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_view = new QWebEngineView(this);
    m_view->setObjectName(QStringLiteral("WebView"));
    // The page is parented to the view, so deleting m_view in the destructor removes it before the
    // profile.
    m_view->setPage(new GatedPage(m_profile, *m_gate, m_view));
    QWebEngineSettings* settings = m_view->page()->settings();
    // Engine-side fences matching the gate: the local page reaches neither other files nor remote
    // URLs; setNetworkAllowed later moves the remote one.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    setContent(m_view);
    createActions();
    // Called here because the base constructor cannot reach this override; the actions exist by
    // now, so they get their texts.
    WebViewer::retranslate();
}

WebViewer::~WebViewer() {
    // The page goes before its profile.
    delete m_view;
    m_view = nullptr;
    delete m_profile;
}

void WebViewer::createActions() {
    // Each action is kept under its object name, the key retranslate and setNetworkAllowed look it
    // up by.
    auto make = [this](const char* name) {
        QAction* action = makeViewerAction(this, name);
        m_actions.insert(action->objectName(), action);
        return action;
    };
    QAction* print = make("ActionPrint");
    print->setShortcut(QKeySequence::Print);
    QAction* copy = make("ActionCopy");
    copy->setShortcut(QKeySequence::Copy);
    QAction* selectAll = make("ActionSelectAll");
    selectAll->setShortcut(QKeySequence::SelectAll);
    QAction* find = make("ActionFind");
    find->setShortcut(QKeySequence::Find);
    QAction* network = make("ActionAllowNetwork");
    network->setCheckable(true);
    connect(print, &QAction::triggered, this, &WebViewer::print);
    connect(copy, &QAction::triggered, this, [this] { m_view->triggerPageAction(QWebEnginePage::Copy); });
    connect(selectAll, &QAction::triggered, this, [this] { m_view->triggerPageAction(QWebEnginePage::SelectAll); });
    connect(find, &QAction::triggered, this, [this] {
        bool ok = false;
        const QString text =
            QInputDialog::getText(this, i18n::asTitle(i18n::text("viewers.findMenu")),
                                  i18n::asTitle(i18n::text("viewers.find")) + u':', QLineEdit::Normal, {}, &ok);
        if (ok)
            m_view->findText(text);
    });
    connect(network, &QAction::toggled, this, &WebViewer::setNetworkAllowed);
    // Copy is enabled only while the view has a selection, and starts disabled because nothing is
    // selected after loading.
    connect(m_view, &QWebEngineView::selectionChanged, this,
            [this, copy] { copy->setEnabled(m_view->hasSelection()); });
    copy->setEnabled(false);

    // Print goes before the file menu's fourth entry; with fewer entries value() yields null and
    // insertAction appends it at the end.
    fileMenu()->insertAction(fileMenu()->actions().value(3), print);
    m_editMenu = new QMenu(this);
    m_editMenu->setObjectName(QStringLiteral("EditMenu"));
    m_editMenu->addActions({copy, selectAll, find});
    m_editMenu->addSeparator();
    m_editMenu->addAction(network);
    addMenu(m_editMenu);
    toolBar()->addActions({print, copy, find});
}

void WebViewer::retranslate() {
    Viewer::retranslate();
    // Returns early until createActions has filled the table.
    if (m_actions.isEmpty())
        return;
    setActionTexts(m_actions[QStringLiteral("ActionPrint")], i18n::text("pages.print"),
                   i18n::text("viewers.printHint"));
    setActionTexts(m_actions[QStringLiteral("ActionCopy")], i18n::text("editor.copy"),
                   i18n::own(i18n::OwnText::CopyHint));
    setActionTexts(m_actions[QStringLiteral("ActionSelectAll")], i18n::text("editor.selectAll"),
                   i18n::text("attachpanel.selectAllHint"));
    setActionTexts(m_actions[QStringLiteral("ActionFind")], i18n::text("viewers.findMenu"),
                   i18n::own(i18n::OwnText::FindHint));
    setActionTexts(m_actions[QStringLiteral("ActionAllowNetwork")], i18n::text("docviewers.allowNetwork"),
                   i18n::text("docviewers.allowNetworkHint"));
    m_editMenu->setTitle(i18n::cmd(14));
}

QWidget* WebViewer::focusTarget() const {
    return m_view;
}

void WebViewer::setNetworkAllowed(bool allowed) {
    // The gate changes before the reload below, so the reload's requests already see the new
    // value.
    m_gate->setNetworkAllowed(allowed);
    // The engine's own rule for local pages follows the same switch.
    m_view->page()->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, allowed);
    // Setting the check emits toggled, which calls this again; the comparison ends that second
    // call instead of looping.
    if (QAction* network = m_actions.value(QStringLiteral("ActionAllowNetwork")); network->isChecked() != allowed)
        network->setChecked(allowed);
    // Reloading fetches what was blocked before; switching off does not reload, so what already
    // loaded stays shown.
    if (allowed)
        m_view->reload();
}

Status WebViewer::showBytes(const QByteArray& bytes) {
    // Kept for contentBytes, so saving gives back the original bytes rather than the temporary
    // copy.
    m_bytes = bytes;
    // The engine reads saved pages (MHTML) only from a file: a private copy under the name.
    m_copyDir = std::make_unique<QTemporaryDir>();
    if (!m_copyDir->isValid())
        return makeError(Failed, m_copyDir->errorString());
    // Only the last path part is used, e.g. "docs/page.mhtml" gives "page.mhtml", keeping the file
    // directly in the directory with its extension.
    QString name = QFileInfo(document().displayName).fileName();
    if (name.isEmpty())
        name = QStringLiteral("page.html");
    const QString path = m_copyDir->filePath(name);
    QFile copy(path);
    // A short write counts as a failure too.
    if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size())
        return makeError(Failed, path + QStringLiteral(": ") + copy.errorString());
    copy.close();
    const QUrl page = QUrl::fromLocalFile(path);
    // Gate and page both learn the URL before loading starts, so the first requests are judged
    // against it.
    m_gate->setPage(page);
    static_cast<GatedPage*>(m_view->page())->home = page;
    m_view->load(page);
    return {};
}

void WebViewer::print() {
    // On the heap because printing finishes after this method returns.
    auto* printer = new QPrinter(QPrinter::HighResolution);
    printer->setPageOrientation(QPageLayout::Portrait);
    printer->setDocName(document().displayName);
    QPrintDialog dialog(printer, this);
    // A cancelled dialog frees the printer at once.
    if (dialog.exec() != QDialog::Accepted) {
        delete printer;
        return;
    }
    // The engine prints in the background; the printer lives until it is done.
    connect(
        m_view, &QWebEngineView::printFinished, this, [printer] { delete printer; }, Qt::SingleShotConnection);
    m_view->print(printer);
}

}  // namespace kv
