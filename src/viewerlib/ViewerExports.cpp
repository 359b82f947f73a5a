// The thirteen functions of the library's C interface. Each runs on the windows' thread, looks
// its handle up in the viewer list first and does nothing for a handle that names no live viewer.

#define KVRVIEWER_BUILDING
#include "viewerlib/public/KvrViewer.h"

#include "viewerlib/ViewerRegistry.h"
#include "viewerlib/ViewerWindow.h"

#include <QString>

using kv::viewerlib::runOnViewerThread;
using kv::viewerlib::ViewerRegistry;
using kv::viewerlib::ViewerWindow;

namespace {

// A flag counts by its lowest byte.
bool isSet(uint32_t flag) {
    // Only the low byte counts, so 0x100 reads as unset and 0x101 as set.
    return (flag & 0xFFu) != 0;
}

// A null pointer gives an empty QString; otherwise the text is read up to its terminating zero as
// UTF-16.
QString fromWide(const KvrChar16* text) {
    return text ? QString::fromUtf16(reinterpret_cast<const char16_t*>(text)) : QString();
}

// A null pointer gives an empty QString; otherwise the text is read up to its terminating zero as
// UTF-8.
QString fromNarrow(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

// Runs `use` on the viewer thread, and only when the handle is still in the registry at that
// moment. Capturing by reference holds because runOnViewerThread either calls at once or blocks
// until the queued call has run.
template <typename F>
void withViewer(KvrViewerHandle handle, F&& use) {
    runOnViewerThread([&] {
        if (ViewerWindow* window = ViewerRegistry::instance().find(handle))
            use(*window);
    });
}

}  // namespace

extern "C" {

// The handle stays 0 when the running application has no widgets, because runOnViewerThread then
// returns without calling; an invisible viewer is created hidden and waits for ShowKvrViewer.
KVR_API KvrViewerHandle KVR_CALL CreateKvrViewer(uint32_t visible) {
    KvrViewerHandle handle = 0;
    runOnViewerThread([&] {
        handle = ViewerRegistry::instance().create();
        // The handle is looked up again so that showing goes through the same registry check as
        // every other call.
        if (isSet(visible))
            if (ViewerWindow* window = ViewerRegistry::instance().find(handle))
                window->show();
    });
    return handle;
}

// Raising brings an already visible viewer to the front of the host's other windows.
KVR_API void KVR_CALL ShowKvrViewer(KvrViewerHandle viewer) {
    withViewer(viewer, [](ViewerWindow& window) {
        window.show();
        window.raise();
    });
}

KVR_API void KVR_CALL LoadKvrFileW(KvrViewerHandle viewer, const KvrChar16* fileName, int32_t firstLevelId,
                                   const KvrChar16* firstLevelName) {
    // Both strings are converted before the hop to the viewer thread, so the caller's buffers are
    // read only on the calling thread and only during this call.
    const QString path = fromWide(fileName), name = fromWide(firstLevelName);
    withViewer(viewer, [&](ViewerWindow& window) { window.loadFile(path, firstLevelId, name); });
}

KVR_API void KVR_CALL LoadKvrFileA(KvrViewerHandle viewer, const char* fileName, int32_t firstLevelId,
                                   const char* firstLevelName) {
    const QString path = fromNarrow(fileName), name = fromNarrow(firstLevelName);
    withViewer(viewer, [&](ViewerWindow& window) { window.loadFile(path, firstLevelId, name); });
}

KVR_API void KVR_CALL SetFirstLevelIdW(KvrViewerHandle viewer, int32_t firstLevelId, const KvrChar16* firstLevelName) {
    const QString name = fromWide(firstLevelName);
    withViewer(viewer, [&](ViewerWindow& window) { window.setFirstLevel(firstLevelId, name); });
}

KVR_API void KVR_CALL SetFirstLevelIdA(KvrViewerHandle viewer, int32_t firstLevelId, const char* firstLevelName) {
    const QString name = fromNarrow(firstLevelName);
    withViewer(viewer, [&](ViewerWindow& window) { window.setFirstLevel(firstLevelId, name); });
}

KVR_API void KVR_CALL ShowDocumentID(KvrViewerHandle viewer, int32_t id) {
    withViewer(viewer, [id](ViewerWindow& window) { window.showDocument(id); });
}

// No withViewer here: the registry's destroy does its own lookup and does nothing for a handle it
// does not hold.
KVR_API void KVR_CALL DestroyKvrViewer(KvrViewerHandle viewer) {
    runOnViewerThread([viewer] { ViewerRegistry::instance().destroy(viewer); });
}

// Destroys each viewer in turn, going through the same destroy path as DestroyKvrViewer.
KVR_API void KVR_CALL DestroyAllKvrViewer(void) {
    runOnViewerThread([] { ViewerRegistry::instance().destroyAll(); });
}

KVR_API void KVR_CALL ShowNavigatePanel(KvrViewerHandle viewer, uint32_t visible) {
    withViewer(viewer, [visible](ViewerWindow& window) { window.setNavigationVisible(isSet(visible)); });
}

KVR_API void KVR_CALL ShowMainMenu(KvrViewerHandle viewer, uint32_t show) {
    // Only exactly 1 attaches the menu; any other value removes it.
    withViewer(viewer, [show](ViewerWindow& window) { window.setMainMenuVisible((show & 0xFFu) == 1); });
}

KVR_API void KVR_CALL ShowStatusBar(KvrViewerHandle viewer, uint32_t visible) {
    withViewer(viewer, [visible](ViewerWindow& window) { window.setStatusBarVisible(isSet(visible)); });
}

KVR_API void KVR_CALL SetLanguage(KvrViewerHandle viewer, uint32_t language) {
    // Only the low 16 bits go on as the language identifier, so 0x00010407 becomes 0x0407.
    withViewer(viewer, [language](ViewerWindow& window) { window.setLanguage(int(language & 0xFFFFu)); });
}

}  // extern "C"
