// The program's help through the viewer library: the language's folder of Help.kvr, its start
// page, re-rooting on a language switch, a fresh window after the user closed one, and the
// online manual (or a message) when the library or the file is missing.

#include "app/ContextHelp.h"
#include "app/HelpLanguages.h"
#include "common/HelpRequest.h"
#include "common/SettingsStore.h"
#include "i18n/Translator.h"
#include "support/TempDir.h"
#include "viewerlib/ViewerApi.h"
#include "viewerlib/ViewerFiles.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

namespace kv::test {
namespace {
// Tree items carry their node identifier under this role; selectedId reads it to tell which note
// the viewer shows.
constexpr int idRole = Qt::UserRole + 1;

// Each language name gives a code, and each code gives its first-level folder. A name not in the
// table, such as "Klingon", gives the same code as "English (US)" (9, folder 145), and so does
// "Portuguese (Brazilian)".
TEST(HelpLanguages, NamesGiveCodesAndCodesGiveFolders) {
    struct Case {
        const char* name;
        int code;
        qint64 folder;
    };
    const Case cases[] = {{"English (US)", 9, 145},
                          {"German", 7, 207},
                          {"Chinese (Big5)", 260, 873},
                          {"Portuguese (Portuguese)", 22, 1332},
                          {"Catalan", 3, 1297},
                          {"Finnish", 11, 1157},
                          {"Portuguese (Brazilian)", 9, 145},
                          {"Klingon", 9, 145}};
    for (const Case& c : cases) {
        EXPECT_EQ(helpfile::languageCode(QString::fromUtf8(c.name)), c.code) << c.name;
        EXPECT_EQ(helpfile::firstLevelId(c.code), c.folder) << c.name;
    }
}

// A help file with the English folder 145 and the German one 207, each followed by its start page.
QString makeHelpFile(const QString& path) {
    // Opening a path that does not exist yet goes through newFilePrompts, so this creates the
    // file.
    KnowledgeBase kb;
    EXPECT_TRUE(kb.OpenKnowledgeBase(path, newFilePrompts()));
    NodeStore nodes(kb);
    // Identifiers come from the engine in rising order. Folder rows are added until one gets
    // wanted - 1; that last row ends the loop without joining `filler`, so it is added to the list
    // before all of them are deleted. The next insert then gets `wanted`. Example: reach(207)
    // after 147 rows adds rows up to 206, deletes them, and the next insert gets 207.
    const auto reach = [&](qint64 wanted) {
        // Identifiers are the engine's: filler rows bring the next one to `wanted`.
        QList<qint64> filler;
        for (qint64 id = addNode(nodes, RootNodeId, NodeKind::Folder, QStringLiteral("x")); id < wanted - 1;
             id = addNode(nodes, RootNodeId, NodeKind::Folder, QStringLiteral("x")))
            filler << id;
        EXPECT_TRUE(nodes.deleteNodes(filler + QList<qint64>{wanted - 1}));
    };
    reach(145);
    // The start page must be the folder's first child (146), so the "Second" document is added
    // only after it.
    EXPECT_EQ(addNode(nodes, RootNodeId, NodeKind::Folder, QStringLiteral("English")), 145);
    EXPECT_EQ(addNode(nodes, 145, NodeKind::Document, QStringLiteral("Start")), 146);
    writeNote(kb, 146, QStringLiteral("<p>Welcome to the help</p>"));
    addNode(nodes, 145, NodeKind::Document, QStringLiteral("Second"));
    reach(207);
    EXPECT_EQ(addNode(nodes, RootNodeId, NodeKind::Folder, QStringLiteral("Deutsch")), 207);
    EXPECT_EQ(addNode(nodes, 207, NodeKind::Document, QStringLiteral("Start")), 208);
    writeNote(kb, 208, QStringLiteral("<p>Willkommen</p>"));
    // The knowledge base is closed before the path is returned; ContextHelp only gets the path.
    EXPECT_TRUE(kb.CloseKnowledgeBase());
    return path;
}

// Null when the handle names no live viewer, or when the window is not a QMainWindow.
QMainWindow* helpViewer(const ContextHelp& help) {
    return qobject_cast<QMainWindow*>(ContextHelp::liveViewer(help.helpWindow()));
}

// -1 when no row or more than one row is selected.
qint64 selectedId(QMainWindow* viewer) {
    const auto selected =
        viewer->findChild<QTreeView*>(QStringLiteral("TreeView"))->selectionModel()->selectedIndexes();
    return selected.size() == 1 ? selected.first().data(idRole).toLongLong() : -1;
}

class ContextHelpTest : public ::testing::Test {
protected:
    // Settings go to a file in the temporary folder. The Help menu gets a name so the test can
    // check that ContextHelp puts its action first in it.
    void SetUp() override {
        settings::setStoreFile(m_dir.file(QStringLiteral("settings.ini")));
        m_window.menuBar()->addMenu(QStringLiteral("Help"))->setObjectName(QStringLiteral("HelpMenu"));
    }
    // An empty path detaches the settings store before the temporary folder goes away.
    void TearDown() override { settings::setStoreFile({}); }

    TempDir m_dir;
    QMainWindow m_window;
};

TEST_F(ContextHelpTest, HelpOpensTheLanguagesStartPageAndFollowsTheLanguage) {
    ContextHelp help(m_window, nullptr);
    // Uses the real library of this build and a help file with the English folder 145 and the
    // German folder 207.
    help.setFiles(viewerLibraryPath(), makeHelpFile(m_dir.file(QStringLiteral("Help.kvr"))));
    QAction* action = m_window.findChild<QAction*>(QStringLiteral("ActionHelp"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(m_window.findChild<QMenu*>(QStringLiteral("HelpMenu"))->actions().value(0), action);

    // The first argument becomes the viewer's window title, and the language name picks the folder
    // through helpfile::languageCode and helpfile::firstLevelId.
    help.setHelpLanguage(QStringLiteral("Help"), QStringLiteral("English (US)"));
    action->trigger();
    QMainWindow* viewer = helpViewer(help);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Help"));
    EXPECT_TRUE(viewer->isVisible());
    // The English start page is 146, the first child of folder 145.
    EXPECT_EQ(selectedId(viewer), 146);

    // A language switch re-roots, retitles and recaptions the open window.
    help.setHelpLanguage(QStringLiteral("Hilfe"), QStringLiteral("German"));
    // The switch changes the window that is already open, not a new one.
    EXPECT_EQ(helpViewer(help), viewer);
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Hilfe"));
    auto* tree = viewer->findChild<QTreeView*>(QStringLiteral("TreeView"));
    // The root item shows the new title and carries the German folder's identifier.
    EXPECT_EQ(tree->model()->index(0, 0).data().toString(), QStringLiteral("Hilfe"));
    EXPECT_EQ(tree->model()->index(0, 0).data(idRole).toLongLong(), 207);
    EXPECT_EQ(viewer->findChild<QMenu*>(QStringLiteral("FileMenu"))->title(), QStringLiteral("Datei"));
    help::showHelp();  // any window's help request
    EXPECT_EQ(selectedId(viewer), 208);

    // Closed by the user: the next request opens a fresh window at the start page.
    const KvrViewerHandle closed = help.helpWindow();
    viewer->close();
    // close() only schedules deletion; deferred deletes are flushed so the window is really gone
    // before the next request.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // "Portuguese (Brazilian)" falls back to the English folder, so the start page is 146 again
    // and the captions are English.
    help.setHelpLanguage(QStringLiteral("Help"), QStringLiteral("Portuguese (Brazilian)"));
    action->trigger();
    ASSERT_NE(help.helpWindow(), closed);
    viewer = helpViewer(help);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(selectedId(viewer), 146);
    EXPECT_EQ(viewer->findChild<QMenu*>(QStringLiteral("FileMenu"))->title(), QStringLiteral("File"));
    // Closed and flushed so no viewer outlives the test.
    viewer->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ContextHelpTest, WithoutLibraryOrFileTheOnlineManualOrAMessage) {
    ContextHelp help(m_window, nullptr);
    // Both paths point into the empty temporary folder, so neither the library nor the help file
    // exists.
    help.setFiles(m_dir.file(QStringLiteral("libKvrViewer32.so")), m_dir.file(QStringLiteral("Help.kvr")));
    QStringList messages;
    // The zero-interval timer keeps firing inside the modal loop of the message box. It records
    // the box's text and closes the box; without it, showHelp would never return.
    QTimer answer;
    answer.setInterval(0);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            messages << box->text();
            box->close();
        }
    });
    answer.start();
    help.showHelp(0);
    EXPECT_EQ(messages, QStringList{i18n::text("help.noManual")});
    // No viewer was made, so the handle stays 0.
    EXPECT_EQ(help.helpWindow(), 0u);
}

}  // namespace
}  // namespace kv::test
