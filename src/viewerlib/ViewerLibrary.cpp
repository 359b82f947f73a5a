// The library's life: the viewer list, the thread the windows live on, and unloading.

#include "viewerlib/ViewerRegistry.h"
#include "viewerlib/ViewerWindow.h"

#include <QApplication>
#include <QThread>

#include <future>
#include <memory>
#include <thread>

namespace kv::viewerlib {
namespace {

ViewerRegistry registry;

// The library's own GUI thread, for hosts that are not Qt programs.
struct OwnGuiThread {
    std::thread thread;
    QApplication* app = nullptr;
};
std::mutex ownGuiMutex;
std::unique_ptr<OwnGuiThread> ownGui;
bool cleanupRegistered = false;

// Called by a Qt host's application as it ends: its windows go before it.
void destroyViewersOfHost() {
    registry.destroyAll();
}

QCoreApplication* startOwnGuiThread() {
    std::lock_guard lock(ownGuiMutex);
    if (QCoreApplication* app = QCoreApplication::instance())
        return app;  // started by a call that came first
    auto own = std::make_unique<OwnGuiThread>();
    std::promise<QApplication*> ready;
    auto started = ready.get_future();
    own->thread = std::thread([&ready] {
        // The desktop's theme plugin would bring its toolkit into a program that is not ours
        // (threads and state that outlive an unloading); the built-in theme serves unless the
        // user chose one.
        static char name[] = "KvrViewer32";
        static char themeOption[] = "-platformtheme";
        static char theme[] = "generic";
        static char* argv[] = {name, themeOption, theme, nullptr};
        static int argc = qEnvironmentVariableIsEmpty("QT_QPA_PLATFORMTHEME") ? 3 : 1;
        auto app = std::make_unique<QApplication>(argc, argv);
        // Viewers come and go at the host's word; the last one closed ends nothing.
        app->setQuitOnLastWindowClosed(false);
        ready.set_value(app.get());
        app->exec();
        registry.destroyAll();
        app.reset();
    });
    own->app = started.get();
    QCoreApplication* app = own->app;
    ownGui = std::move(own);
    return app;
}

// Runs at unloading (dlclose, or the end of the process), before any static object of the
// library is destroyed (the windows still use them): every viewer goes, and the library's own
// thread ends.
__attribute__((destructor)) void unloadViewers() {
    std::unique_ptr<OwnGuiThread> own;
    {
        std::lock_guard lock(ownGuiMutex);
        own = std::move(ownGui);
    }
    if (own) {
        QMetaObject::invokeMethod(
            own->app,
            [] {
                registry.destroyAll();
                QCoreApplication::quit();
            },
            Qt::BlockingQueuedConnection);
        own->thread.join();
        return;
    }
    if (cleanupRegistered)
        qRemovePostRoutine(destroyViewersOfHost);
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        registry.destroyAll();
}

}  // namespace

ViewerRegistry& ViewerRegistry::instance() {
    return registry;
}

quint32 ViewerRegistry::create() {
    quint32 handle = 0;
    {
        std::lock_guard lock(m_mutex);
        handle = m_nextHandle++;
    }
    auto* window = new ViewerWindow(handle);
    std::lock_guard lock(m_mutex);
    m_viewers.push_back({handle, window});
    return handle;
}

ViewerWindow* ViewerRegistry::find(quint32 handle) const {
    std::lock_guard lock(m_mutex);
    for (const Entry& entry : m_viewers)
        if (entry.handle == handle)
            return entry.window;
    return nullptr;
}

void ViewerRegistry::remove(quint32 handle) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_viewers, [handle](const Entry& entry) { return entry.handle == handle; });
}

QList<quint32> ViewerRegistry::handles() const {
    std::lock_guard lock(m_mutex);
    QList<quint32> result;
    for (const Entry& entry : m_viewers)
        result.append(entry.handle);
    return result;
}

int ViewerRegistry::count() const {
    std::lock_guard lock(m_mutex);
    return int(m_viewers.size());
}

void ViewerRegistry::destroy(quint32 handle) {
    ViewerWindow* window = find(handle);
    if (!window)
        return;
    remove(handle);
    window->hide();
    // A viewer inside one of its dialogs is still on the stack below us: it goes when that
    // dialog's loop has returned.
    if (window->isInDialog())
        window->deleteLater();
    else
        delete window;
}

void ViewerRegistry::destroyAll() {
    for (quint32 handle : handles())
        destroy(handle);
}

void runOnViewerThread(const std::function<void()>& call) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        app = startOwnGuiThread();
    // A Qt program without widgets cannot hold a viewer window.
    if (!qobject_cast<QApplication*>(app))
        return;
    {
        std::lock_guard lock(ownGuiMutex);
        if (!ownGui && !cleanupRegistered) {
            qAddPostRoutine(destroyViewersOfHost);
            cleanupRegistered = true;
        }
    }
    if (QThread::currentThread() == app->thread())
        call();
    else
        QMetaObject::invokeMethod(app, call, Qt::BlockingQueuedConnection);
}

}  // namespace kv::viewerlib
