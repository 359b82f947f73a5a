/* A host program in plain C that knows nothing of Qt: it loads the viewer library with dlopen,
 * looks the functions up with dlsym and calls them in the order a help system does, from its
 * main thread and from a second thread. It ends with dlclose, after which the library's own
 * thread must be gone.
 *
 *   CHost LIBRARY FILE.kvr FIRST_LEVEL TARGET [SECONDS]
 *
 * SECONDS keeps the viewers on screen that long before closing them (to look at them).
 * Exit code 0 when every step behaved; another code names the step that did not. */
#include "KvrViewer.h"

#include <dirent.h>
#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static KvrCreateKvrViewerFn create;
static KvrShowKvrViewerFn show;
static KvrLoadKvrFileWFn loadW;
static KvrLoadKvrFileAFn loadA;
static KvrSetFirstLevelIdWFn setFirstLevelW;
static KvrSetFirstLevelIdAFn setFirstLevelA;
static KvrShowDocumentIDFn showDocument;
static KvrDestroyKvrViewerFn destroyViewer;
static KvrDestroyAllKvrViewerFn destroyAll;
static KvrShowNavigatePanelFn showNavigation;
static KvrShowMainMenuFn showMainMenu;
static KvrShowStatusBarFn showStatusBar;
static KvrSetLanguageFn setLanguage;

static int threadCount(void) {
    int count = 0;
    DIR* dir = opendir("/proc/self/task");
    struct dirent* entry;
    if (!dir)
        return -1;
    while ((entry = readdir(dir)) != NULL)
        if (entry->d_name[0] != '.')
            ++count;
    closedir(dir);
    return count;
}

/* The names of the process's threads, to say which one was left. */
static void listThreads(void) {
    DIR* dir = opendir("/proc/self/task");
    struct dirent* entry;
    char path[300], name[64];
    FILE* file;
    if (!dir)
        return;
    while ((entry = readdir(dir)) != NULL) {
        if (entry->d_name[0] == '.')
            continue;
        snprintf(path, sizeof path, "/proc/self/task/%s/comm", entry->d_name);
        file = fopen(path, "r");
        if (file && fgets(name, sizeof name, file))
            fprintf(stderr, "  thread %s: %s", entry->d_name, name);
        if (file)
            fclose(file);
    }
    closedir(dir);
}

/* UTF-8 to zero-terminated UTF-16 (the characters of the basic plane, as paths here have). */
static KvrChar16* toWide(const char* text) {
    size_t length = strlen(text), out = 0, i = 0;
    KvrChar16* wide = calloc(length + 1, sizeof(KvrChar16));
    while (i < length) {
        unsigned char c = (unsigned char)text[i];
        if (c < 0x80) {
            wide[out++] = c;
            i += 1;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < length) {
            wide[out++] = (KvrChar16)(((c & 0x1F) << 6) | (text[i + 1] & 0x3F));
            i += 2;
        } else if (i + 2 < length) {
            wide[out++] = (KvrChar16)(((c & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F));
            i += 3;
        } else {
            break;
        }
    }
    return wide;
}

static void* lookUp(void* library, const char* name) {
    void* entry = dlsym(library, name);
    if (!entry)
        fprintf(stderr, "missing function %s\n", name);
    return entry;
}

/* Another thread of the host creates and destroys a viewer of its own. */
static void* otherThread(void* unused) {
    KvrViewerHandle viewer;
    (void)unused;
    viewer = create(0);
    setLanguage(viewer, 25);
    destroyViewer(viewer);
    return (void*)(size_t)(viewer != 0);
}

int main(int argc, char** argv) {
    const char* libraryPath;
    const char* kvrPath;
    int firstLevel, target, seconds, before;
    void* library;
    KvrChar16* widePath;
    KvrChar16 helpTitle[] = {'H', 'i', 'l', 'f', 'e', 0};
    KvrViewerHandle help, second, third, kept;
    pthread_t thread;
    void* threadResult = NULL;

    if (argc < 5) {
        fprintf(stderr, "usage: CHost LIBRARY FILE.kvr FIRST_LEVEL TARGET [SECONDS]\n");
        return 2;
    }
    libraryPath = argv[1];
    kvrPath = argv[2];
    firstLevel = atoi(argv[3]);
    target = atoi(argv[4]);
    seconds = argc > 5 ? atoi(argv[5]) : 0;

    before = threadCount();
    library = dlopen(libraryPath, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "%s\n", dlerror());
        return 3;
    }
    create = (KvrCreateKvrViewerFn)lookUp(library, "CreateKvrViewer");
    show = (KvrShowKvrViewerFn)lookUp(library, "ShowKvrViewer");
    loadW = (KvrLoadKvrFileWFn)lookUp(library, "LoadKvrFileW");
    loadA = (KvrLoadKvrFileAFn)lookUp(library, "LoadKvrFileA");
    setFirstLevelW = (KvrSetFirstLevelIdWFn)lookUp(library, "SetFirstLevelIdW");
    setFirstLevelA = (KvrSetFirstLevelIdAFn)lookUp(library, "SetFirstLevelIdA");
    showDocument = (KvrShowDocumentIDFn)lookUp(library, "ShowDocumentID");
    destroyViewer = (KvrDestroyKvrViewerFn)lookUp(library, "DestroyKvrViewer");
    destroyAll = (KvrDestroyAllKvrViewerFn)lookUp(library, "DestroyAllKvrViewer");
    showNavigation = (KvrShowNavigatePanelFn)lookUp(library, "ShowNavigatePanel");
    showMainMenu = (KvrShowMainMenuFn)lookUp(library, "ShowMainMenu");
    showStatusBar = (KvrShowStatusBarFn)lookUp(library, "ShowStatusBar");
    setLanguage = (KvrSetLanguageFn)lookUp(library, "SetLanguage");
    if (!create || !show || !loadW || !loadA || !setFirstLevelW || !setFirstLevelA || !showDocument ||
        !destroyViewer || !destroyAll || !showNavigation || !showMainMenu || !showStatusBar || !setLanguage)
        return 4;

    /* The calling order of a help system. */
    help = create(0);
    if (help == 0)
        return 5;
    if (threadCount() <= before) /* the library's own GUI thread runs the windows */
        return 6;
    widePath = toWide(kvrPath);
    setLanguage(help, 7);
    loadW(help, widePath, firstLevel, helpTitle);
    show(help);
    showDocument(help, target);
    /* The host's language changes. */
    setLanguage(help, 0x0C04);
    setFirstLevelW(help, firstLevel, helpTitle);
    showDocument(help, target);

    /* A second viewer on the same file, without menu, navigation and status bar. */
    second = create(1);
    if (second == 0 || second == help)
        return 7;
    loadA(second, kvrPath, 0, "");
    setFirstLevelA(second, 0, "Alles");
    showDocument(second, target);
    showMainMenu(second, 2);
    showNavigation(second, 0x100);
    showStatusBar(second, 0);

    if (pthread_create(&thread, NULL, otherThread, NULL) != 0 || pthread_join(thread, &threadResult) != 0 ||
        threadResult == NULL)
        return 8;

    if (seconds > 0)
        sleep((unsigned)seconds);

    destroyViewer(help);
    showDocument(help, target); /* stale: nothing */
    setLanguage(help, 7);
    show(second);
    third = create(0);
    destroyAll();
    show(second);
    show(third);
    destroyViewer(third);

    /* One viewer is left for the unloading to destroy. */
    kept = create(1);
    loadW(kept, widePath, firstLevel, helpTitle);
    showDocument(kept, target);
    free(widePath);
    if (dlclose(library) != 0)
        return 9;
    if (threadCount() != before) {
        fprintf(stderr, "threads before %d, after unloading %d:\n", before, threadCount());
        listThreads();
        return 10;
    }
    return 0;
}
