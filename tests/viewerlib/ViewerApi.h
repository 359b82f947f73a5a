/*
 * Gathers the viewer library's exported functions into one struct of pointers, plus helpers that
 * find the library and pass QStrings as UTF-16. A test loads a QLibrary, calls bind once, and then
 * calls through the pointers. The pointers are valid only while that library stays loaded, so a
 * test that unloads it must reset the struct first.
 */
#pragma once
// The library's thirteen functions, looked up by name as a host does.

#include "KvrViewer.h"

#include <QCoreApplication>
#include <QLibrary>

namespace kv::test {

// Every pointer is null until bind; after a failed bind, only the names that resolved are set.
struct ViewerApi {
    KvrCreateKvrViewerFn create = nullptr;
    KvrShowKvrViewerFn show = nullptr;
    KvrLoadKvrFileWFn loadW = nullptr;
    KvrLoadKvrFileAFn loadA = nullptr;
    KvrSetFirstLevelIdWFn setFirstLevelW = nullptr;
    KvrSetFirstLevelIdAFn setFirstLevelA = nullptr;
    KvrShowDocumentIDFn showDocument = nullptr;
    KvrDestroyKvrViewerFn destroy = nullptr;
    KvrDestroyAllKvrViewerFn destroyAll = nullptr;
    KvrShowNavigatePanelFn showNavigation = nullptr;
    KvrShowMainMenuFn showMainMenu = nullptr;
    KvrShowStatusBarFn showStatusBar = nullptr;
    KvrSetLanguageFn setLanguage = nullptr;

    // Looks every function up; false when one is missing.
    bool bind(QLibrary& library) {
        // Every lookup runs even after one fails, so each field is either set or nulled.
        bool all = true;
        const auto look = [&](auto& entry, const char* name) {
            // `entry` is an `auto&`, so decltype yields a reference type; remove_reference gives
            // the plain function-pointer type for the cast.
            entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(library.resolve(name));
            all = all && entry != nullptr;
        };
        look(create, "CreateKvrViewer");
        look(show, "ShowKvrViewer");
        look(loadW, "LoadKvrFileW");
        look(loadA, "LoadKvrFileA");
        look(setFirstLevelW, "SetFirstLevelIdW");
        look(setFirstLevelA, "SetFirstLevelIdA");
        look(showDocument, "ShowDocumentID");
        look(destroy, "DestroyKvrViewer");
        look(destroyAll, "DestroyAllKvrViewer");
        look(showNavigation, "ShowNavigatePanel");
        look(showMainMenu, "ShowMainMenu");
        look(showStatusBar, "ShowStatusBar");
        look(setLanguage, "SetLanguage");
        return all;
    }
};

// The library of this build: named by the test's environment, else beside the test programs.
inline QString viewerLibraryPath() {
    // An empty variable counts as unset, and the build's lib folder next to the test programs is
    // used instead.
    const QString named = qEnvironmentVariable("KVRVIEWER_PATH");
    return !named.isEmpty() ? named
                            : QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/libKvrViewer32.so");
}

// The pointer points into the QString's own buffer. It is good only while that QString lives; a
// temporary passed in the same call lives until the call ends.
inline const KvrChar16* wide(const QString& text) {
    return reinterpret_cast<const KvrChar16*>(text.utf16());
}

}  // namespace kv::test
