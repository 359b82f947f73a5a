/* KvrViewer.h: the C interface of the viewer library libKvrViewer32.so (KvrViewer32.dll).
 *
 * The library shows a knowledge base (.kvr file) read-only in windows of its own, rooted at a
 * chosen node, and jumps to a note by its numeric ID: a program keeps one viewer, loads its
 * help file into it and calls ShowDocumentID with the context number of the current screen.
 *
 * Threads: in a Qt program the library uses the program's QApplication and its thread; call it
 * from that thread (a call from another thread is run there and waited for). In any other
 * program the library starts a thread of its own with its own QApplication and runs every call
 * there, returning when the call is done. Unloading the library (dlclose, FreeLibrary, or the
 * end of the process) destroys the viewers that remain and ends that thread.
 *
 * Handles: a viewer is named by an opaque, non-zero 32-bit value that CreateKvrViewer returns;
 * 0 names none. Handles are numbers counted up by the library and never reused in a process;
 * they are not window-system ids. A handle that does not name a live viewer (never created,
 * destroyed, or closed by the user) makes every call do nothing.
 *
 * Flags: only the lowest byte counts, 0 is false. ShowMainMenu alone counts exactly 1 as true.
 * Languages: a Windows language identifier (primary language in the low byte, for example 9
 * English, 7 German, 0x0C04 Chinese Traditional).
 * Texts: the W functions take zero-terminated UTF-16, the A functions zero-terminated UTF-8.
 * No function reports an error: failures are shown to the user by the viewer window. */
#ifndef KVRVIEWER_H
#define KVRVIEWER_H

#include <stdint.h>

#if defined(_WIN32)
#if defined(_M_IX86) || defined(__i386__)
#define KVR_CALL __stdcall
#else
#define KVR_CALL
#endif
#if defined(KVRVIEWER_BUILDING)
#define KVR_API __declspec(dllexport)
#else
#define KVR_API __declspec(dllimport)
#endif
#else
#define KVR_CALL
#define KVR_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t KvrViewerHandle; /* opaque, non-zero; 0 = none */
typedef uint16_t KvrChar16;       /* one UTF-16 code unit */

KVR_API KvrViewerHandle KVR_CALL CreateKvrViewer(uint32_t visible);
KVR_API void KVR_CALL ShowKvrViewer(KvrViewerHandle viewer);
KVR_API void KVR_CALL LoadKvrFileW(KvrViewerHandle viewer, const KvrChar16* fileName, int32_t firstLevelId,
                                   const KvrChar16* firstLevelName);
KVR_API void KVR_CALL LoadKvrFileA(KvrViewerHandle viewer, const char* fileName, int32_t firstLevelId,
                                   const char* firstLevelName);
KVR_API void KVR_CALL SetFirstLevelIdW(KvrViewerHandle viewer, int32_t firstLevelId, const KvrChar16* firstLevelName);
KVR_API void KVR_CALL SetFirstLevelIdA(KvrViewerHandle viewer, int32_t firstLevelId, const char* firstLevelName);
KVR_API void KVR_CALL ShowDocumentID(KvrViewerHandle viewer, int32_t id);
KVR_API void KVR_CALL DestroyKvrViewer(KvrViewerHandle viewer);
KVR_API void KVR_CALL DestroyAllKvrViewer(void);
KVR_API void KVR_CALL ShowNavigatePanel(KvrViewerHandle viewer, uint32_t visible);
KVR_API void KVR_CALL ShowMainMenu(KvrViewerHandle viewer, uint32_t show);
KVR_API void KVR_CALL ShowStatusBar(KvrViewerHandle viewer, uint32_t visible);
KVR_API void KVR_CALL SetLanguage(KvrViewerHandle viewer, uint32_t language);

/* The same functions as pointer types, for programs that look them up by name. */
typedef KvrViewerHandle(KVR_CALL* KvrCreateKvrViewerFn)(uint32_t);
typedef void(KVR_CALL* KvrShowKvrViewerFn)(KvrViewerHandle);
typedef void(KVR_CALL* KvrLoadKvrFileWFn)(KvrViewerHandle, const KvrChar16*, int32_t, const KvrChar16*);
typedef void(KVR_CALL* KvrLoadKvrFileAFn)(KvrViewerHandle, const char*, int32_t, const char*);
typedef void(KVR_CALL* KvrSetFirstLevelIdWFn)(KvrViewerHandle, int32_t, const KvrChar16*);
typedef void(KVR_CALL* KvrSetFirstLevelIdAFn)(KvrViewerHandle, int32_t, const char*);
typedef void(KVR_CALL* KvrShowDocumentIDFn)(KvrViewerHandle, int32_t);
typedef void(KVR_CALL* KvrDestroyKvrViewerFn)(KvrViewerHandle);
typedef void(KVR_CALL* KvrDestroyAllKvrViewerFn)(void);
typedef void(KVR_CALL* KvrShowNavigatePanelFn)(KvrViewerHandle, uint32_t);
typedef void(KVR_CALL* KvrShowMainMenuFn)(KvrViewerHandle, uint32_t);
typedef void(KVR_CALL* KvrShowStatusBarFn)(KvrViewerHandle, uint32_t);
typedef void(KVR_CALL* KvrSetLanguageFn)(KvrViewerHandle, uint32_t);

#ifdef __cplusplus
}
#endif

#endif /* KVRVIEWER_H */
