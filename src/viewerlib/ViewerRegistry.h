#pragma once
// The viewer list of the library: the live viewers in creation order, each named by a handle,
// behind one mutex; and the thread their windows live on.
//
// Handles are numbers counted up from 1 and never reused in a process, so a stale handle can
// never name a newer viewer. Windows remove themselves from the list when they are destroyed,
// however that happens (a call, the user closing the window, the library unloading).

#include <QList>

#include <functional>
#include <mutex>
#include <vector>

namespace kv::viewerlib {

class ViewerWindow;

class ViewerRegistry {
public:
    static ViewerRegistry& instance();

    // Creates a viewer window and lists it; its handle. Runs on the windows' thread.
    quint32 create();
    // The live viewer of that handle, or nullptr. Runs on the windows' thread (the window may
    // only be used there).
    ViewerWindow* find(quint32 handle) const;
    void remove(quint32 handle);
    QList<quint32> handles() const;
    int count() const;

    // Destroys one viewer / every viewer, on the windows' thread.
    void destroy(quint32 handle);
    void destroyAll();

private:
    struct Entry {
        quint32 handle;
        ViewerWindow* window;
    };
    mutable std::mutex m_mutex;
    std::vector<Entry> m_viewers;
    quint32 m_nextHandle = 1;
};

// Runs `call` on the thread of the viewer windows and returns when it is done: the host's GUI
// thread in a Qt program, else a thread of the library's own with its own QApplication,
// started on the first call. Does nothing when no window can be made (a Qt program without
// QApplication).
void runOnViewerThread(const std::function<void()>& call);

}  // namespace kv::viewerlib
