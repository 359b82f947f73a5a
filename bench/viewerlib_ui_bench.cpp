// The viewer library on a file of 100,000 notes (100 folders of 1,000 notes, each with a short
// text), offscreen, in one run:
//  - the program's own way: open the file, load the tree pane, GoToNode on the last note and
//    put its text into a note editor;
//  - through the library as a Qt host loads it: LoadKvrFileW + ShowDocumentID on the same note,
//    until its text is in the viewer's page view (the library's loading counted apart).
//
//   bench_viewerlib_ui

#include "editor/note/NoteBody.h"
#include "editor/note/NoteDocument.h"
#include "editor/note/NoteText.h"
#include "editor/view/NoteEditor.h"
#include "store/KnowledgeBase.h"
#include "store/SqliteTransaction.h"
#include "support/StoreAccess.h"
#include "tree/NodeInserter.h"
#include "tree/TreePanel.h"
#include "viewerlib/public/KvrViewer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLibrary>
#include <QTemporaryDir>
#include <QTextEdit>

#include <cstdio>

using namespace kv;

namespace {
// 100 folders of 1,000 notes each: 100,000 notes, plus the 100 folders.
constexpr int folders = 100;
constexpr int notesPerFolder = 1000;

// Prompts for creating a new file: the new-password question is answered with a default
// NewPassword.
OpenPrompts newFile() {
    OpenPrompts prompts;
    prompts.askNewPassword = [](const QString&) { return std::optional<NewPassword>(NewPassword{}); };
    return prompts;
}

// Builds the file; the id of its last note.
qint64 build(const QString& path) {
    KnowledgeBase kb;
    // Returns 0 when the file cannot be opened, and main treats 0 as failure.
    if (!kb.OpenKnowledgeBase(path, newFile()))
        return 0;
    NodeInserter inserter(kv::test::database(kb));
    qint64 last = 0;
    {
        SqliteTransaction transaction(kv::test::database(kb));
        for (int f = 0; f < folders; ++f) {
            const qint64 folder =
                *inserter.append(RootNodeId, f, NodeKind::Folder, QStringLiteral("Folder %1").arg(f), 1.0);
            for (int n = 0; n < notesPerFolder; ++n)
                last = *inserter.append(folder, n, NodeKind::Document, QStringLiteral("Note %1.%2").arg(f).arg(n), 1.0);
        }
        (void)transaction.commit();
    }
    // Only the last note gets a body. The word "end" in it is what both checks below look for.
    editor::NoteDocument note;
    note.bodyHtml = QStringLiteral("<p>The note at the end of the file.</p>");
    (void)editor::WriteNoteText(kb, last, editor::SaveNoteDocument(note));
    (void)kb.CloseKnowledgeBase();
    return last;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir work;
    const QString path = work.filePath(QStringLiteral("large.kvr"));
    QElapsedTimer timer;
    timer.start();
    const qint64 target = build(path);
    if (target == 0)
        return 1;
    std::printf("file of %d notes built in %.0f ms\n", folders * notesPerFolder, timer.nsecsElapsed() / 1e6);

    {
        // The timed span covers opening the file, loading the pane, GoToNode, reading and parsing
        // the note, loading it into the editor and one round of events.
        timer.restart();
        KnowledgeBase kb;
        if (!kb.OpenKnowledgeBase(path, {}))
            return 1;
        TreePanel panel(kb);
        panel.resize(300, 600);
        panel.show();
        panel.afterOpen();
        panel.GoToNode(target);
        editor::NoteEditor editor;
        auto blob = editor::ReadNoteText(kb, target);
        // A failed read is carried into note as an error, so the editor stays empty and the line
        // prints NOT SHOWN.
        auto note = blob ? editor::LoadNoteDocument(*blob) : Result<editor::NoteDocument>(blob.error());
        if (note)
            editor::loadHtmlInto(*editor.document(), note->bodyHtml, note->layout);
        app.processEvents();
        // "Shown" needs both the pane's focus on the note and its text in the editor.
        const bool shown = panel.FocusedNodeId() == target && editor.toPlainText().contains(QStringLiteral("end"));
        std::printf("program: open + tree + GoToNode + note text in %.1f ms (%s)\n", timer.nsecsElapsed() / 1e6,
                    shown ? "shown" : "NOT SHOWN");
        panel.beforeClose();
        (void)kb.CloseKnowledgeBase();
    }

    // The library is looked for in ../lib relative to the executable's folder. Loading it is timed
    // apart from the viewer calls.
    QLibrary library(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/libKvrViewer32.so"));
    timer.restart();
    if (!library.load()) {
        std::fprintf(stderr, "%s\n", qPrintable(library.errorString()));
        return 1;
    }
    // resolve returns null for a missing symbol; if any of the four is missing, the run exits with
    // 1.
    auto create = reinterpret_cast<KvrCreateKvrViewerFn>(library.resolve("CreateKvrViewer"));
    auto load = reinterpret_cast<KvrLoadKvrFileWFn>(library.resolve("LoadKvrFileW"));
    auto showDocument = reinterpret_cast<KvrShowDocumentIDFn>(library.resolve("ShowDocumentID"));
    auto destroyAll = reinterpret_cast<KvrDestroyAllKvrViewerFn>(library.resolve("DestroyAllKvrViewer"));
    if (!create || !load || !showDocument || !destroyAll)
        return 1;
    std::printf("library: loaded in %.1f ms\n", timer.nsecsElapsed() / 1e6);
    const QString name;
    // Two runs, each creating a viewer and destroying all viewers afterwards, so the second run
    // measures the same calls with the library already loaded.
    for (int run = 1; run <= 2; ++run) {
        const KvrViewerHandle viewer = create(1);
        timer.restart();
        load(viewer, reinterpret_cast<const KvrChar16*>(path.utf16()), 0,
             reinterpret_cast<const KvrChar16*>(name.utf16()));
        showDocument(viewer, int32_t(target));
        app.processEvents();
        const double ms = timer.nsecsElapsed() / 1e6;
        bool shown = false;
        // Finds the run's window by its "kvrViewerHandle" property matching the handle, then looks
        // in it for the QTextEdit named "NoteView" and checks for the note's text.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->property("kvrViewerHandle").toUInt() == viewer)
                if (auto* view = widget->findChild<QTextEdit*>(QStringLiteral("NoteView")))
                    shown = view->toPlainText().contains(QStringLiteral("end"));
        std::printf("library, run %d: LoadKvrFileW + ShowDocumentID in %.1f ms (%s)\n", run, ms,
                    shown ? "shown" : "NOT SHOWN");
        destroyAll();
    }
    return 0;
}
