// The viewer library in a Qt program: loaded at run time like any host does it, its windows in
// this program's QApplication, looked at through their object names.

#include "support/FileBytes.h"
#include "support/TempDir.h"
#include "viewerlib/ViewerApi.h"
#include "viewerlib/ViewerFiles.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

namespace kv::test {
namespace {
// Same role as the viewer's tree model uses for node identifiers.
constexpr int idRole = Qt::UserRole + 1;

// A function-local static, so SetUpTestSuite's load and the last test's unload act on one
// QLibrary.
QLibrary& library() {
    static QLibrary instance(viewerLibraryPath());
    return instance;
}

// Each viewer window carries its handle in the "kvrViewerHandle" property. A widget without that
// property converts to 0, so the handle != 0 check keeps handle 0 from matching an ordinary
// window.
QMainWindow* viewerOf(KvrViewerHandle handle) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->property("kvrViewerHandle").toUInt() == handle && handle != 0)
            return qobject_cast<QMainWindow*>(widget);
    return nullptr;
}

// Counts any top-level widget that has the property, whatever its value.
int viewerCount() {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += widget->property("kvrViewerHandle").isValid() ? 1 : 0;
    return count;
}

QTreeView* treeOf(QMainWindow* viewer) {
    return viewer->findChild<QTreeView*>(QStringLiteral("TreeView"));
}

// -1 when the selection is empty or holds more than one row.
qint64 currentId(QMainWindow* viewer) {
    const QModelIndexList selected = treeOf(viewer)->selectionModel()->selectedIndexes();
    return selected.size() == 1 ? selected.first().data(idRole).toLongLong() : -1;
}

QString noteText(QMainWindow* viewer) {
    return viewer->findChild<QTextEdit*>(QStringLiteral("NoteView"))->toPlainText();
}

// Answers every modal dialog that comes up while `run` runs, and says what they were.
QStringList answerDialogs(const std::function<void()>& run, const std::function<void(QWidget*)>& answer) {
    QStringList seen;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            seen << (box ? box->text() : dialog->objectName());
            answer(dialog);
        }
    });
    timer.start();
    run();
    return seen;
}

class ViewerQtHost : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(library().load()) << qPrintable(library().errorString());
        ASSERT_TRUE(s_api.bind(library()));
    }
    // Destroys what a test left open so viewer counts start at zero. The guard matters after the
    // last test has cleared s_api.
    void TearDown() override {
        if (s_api.destroyAll)
            s_api.destroyAll();
    }
    static ViewerApi s_api;
    TempDir m_dir;
};
// Out-of-class definition of the static member.
ViewerApi ViewerQtHost::s_api;

TEST_F(ViewerQtHost, HandlesAreOpaqueAndStaleOnesDoNothing) {
    const ViewerApi& api = s_api;
    // Only the lowest byte of a flag counts.
    const KvrViewerHandle hidden = api.create(0x100);
    const KvrViewerHandle shown = api.create(1);
    const KvrViewerHandle shownToo = api.create(0x205);
    ASSERT_NE(hidden, 0u);
    EXPECT_NE(hidden, shown);
    EXPECT_NE(shown, shownToo);
    ASSERT_EQ(viewerCount(), 3);
    EXPECT_FALSE(viewerOf(hidden)->isVisible());
    EXPECT_TRUE(viewerOf(shown)->isVisible());
    EXPECT_TRUE(viewerOf(shownToo)->isVisible());
    EXPECT_EQ(viewerOf(shown)->windowTitle(), QStringLiteral("KVR Viewer"));

    // Destroying removes the window at once, so viewerOf finds nothing.
    api.destroy(shown);
    EXPECT_EQ(viewerOf(shown), nullptr);
    api.show(hidden);
    EXPECT_TRUE(viewerOf(hidden)->isVisible());

    api.destroyAll();
    EXPECT_EQ(viewerCount(), 0);
    // Every function with a handle that names no live viewer: nothing happens, nothing is made.
    const QString path = m_dir.file(QStringLiteral("none.kvr"));
    // Includes handles that were valid before destroyAll, as well as 0.
    for (KvrViewerHandle stale : {hidden, shown, shownToo, KvrViewerHandle(0), KvrViewerHandle(0xDEADBEEF)}) {
        api.show(stale);
        api.loadW(stale, wide(path), 0, wide(QString()));
        api.loadA(stale, path.toUtf8().constData(), 0, "");
        api.setFirstLevelW(stale, 0, wide(QStringLiteral("x")));
        api.setFirstLevelA(stale, 0, "x");
        api.showDocument(stale, 1);
        api.destroy(stale);
        api.showNavigation(stale, 1);
        api.showMainMenu(stale, 1);
        api.showStatusBar(stale, 1);
        api.setLanguage(stale, 7);
    }
    EXPECT_EQ(viewerCount(), 0);
    // The loads through stale handles must not have created the file.
    EXPECT_FALSE(QFileInfo::exists(path));
    // A new viewer never takes an old handle.
    const KvrViewerHandle next = api.create(0);
    EXPECT_TRUE(next != hidden && next != shown && next != shownToo);
}

// The menu bar shows only when the low byte is exactly 1; the navigation panel and the status bar
// show whenever it is nonzero. Example: 0xFF hides the menu and shows the rest, while 0x100 hides
// all three. isHidden is checked because the viewer was created hidden, so isVisible would be
// false for every child.
TEST_F(ViewerQtHost, FlagRules) {
    const ViewerApi& api = s_api;
    const KvrViewerHandle handle = api.create(0);
    QMainWindow* viewer = viewerOf(handle);
    QWidget* navigation = viewer->findChild<QTabWidget*>(QStringLiteral("FilePanel"));
    struct Case {
        uint32_t value;
        bool menu;  // only exactly 1 in the low byte shows the menu
        bool other;
    };
    const Case cases[] = {{1, true, true},   {2, false, true},      {0x101, true, true},
                          {0, false, false}, {0x100, false, false}, {0xFF, false, true}};
    for (const Case& c : cases) {
        api.showMainMenu(handle, c.value);
        api.showNavigation(handle, c.value);
        api.showStatusBar(handle, c.value);
        EXPECT_EQ(!viewer->menuBar()->isHidden(), c.menu) << c.value;
        EXPECT_EQ(!navigation->isHidden(), c.other) << c.value;
        EXPECT_EQ(!viewer->statusBar()->isHidden(), c.other) << c.value;
    }
}

TEST_F(ViewerQtHost, LoadRootsTheTreeAndShowDocumentIdWalksToTheNote) {
    const ViewerApi& api = s_api;
    const ViewerFile file = makeViewerFile(m_dir.file(QStringLiteral("tree.kvr")));
    const FileStamp before = stampOf(file.path);
    const KvrViewerHandle handle = api.create(0);
    // The first-level folder becomes the single root item, captioned with the given title.
    api.loadW(handle, wide(file.path), int32_t(file.top), wide(QStringLiteral("Help title")));
    QMainWindow* viewer = viewerOf(handle);
    QTreeView* tree = treeOf(viewer);
    QAbstractItemModel* model = tree->model();
    const QModelIndex root = model->index(0, 0);
    EXPECT_EQ(root.data().toString(), QStringLiteral("Help title"));
    EXPECT_TRUE(tree->isExpanded(root));
    // The root's two children are "chapter" and "empty".
    ASSERT_EQ(model->rowCount(root), 2);
    const QModelIndex empty = model->index(1, 0, root);
    EXPECT_EQ(empty.data().toString(), QStringLiteral("empty"));
    EXPECT_FALSE(model->hasChildren(empty));  // no expand button

    // Showing a note selects it, expands its ancestors, fills the note view and enables printing.
    api.showDocument(handle, int32_t(file.deep));
    EXPECT_EQ(currentId(viewer), file.deep);
    EXPECT_TRUE(tree->isExpanded(model->index(0, 0, root)));
    EXPECT_TRUE(noteText(viewer).contains(QStringLiteral("Deep text")));
    EXPECT_TRUE(viewer->findChild<QAction*>(QStringLiteral("ActionPrint"))->isEnabled());

    // A folder lists its children instead of a note.
    api.showDocument(handle, int32_t(file.chapter));
    // For the "chapter" folder, the node panel lists its two notes, and export is disabled.
    auto* list = viewer->findChild<QListWidget*>(QStringLiteral("NodePanel"));
    EXPECT_TRUE(list->isVisibleTo(viewer));
    EXPECT_EQ(list->count(), 2);
    EXPECT_FALSE(viewer->findChild<QAction*>(QStringLiteral("ActionExport"))->isEnabled());

    // Outside the first level, or not there at all: nothing is selected.
    for (qint64 outside : {file.hidden, file.other, qint64(999999), qint64(-3)}) {
        api.showDocument(handle, int32_t(outside));
        EXPECT_EQ(currentId(viewer), -1) << outside;
    }

    // Another first level keeps the file; no name gives the file's name.
    api.setFirstLevelW(handle, int32_t(file.other), wide(QStringLiteral("Other")));
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("Other"));
    api.showDocument(handle, int32_t(file.hidden));
    EXPECT_EQ(currentId(viewer), file.hidden);
    // With an empty title, the root caption is the file's name without its suffix ("tree" for
    // tree.kvr).
    api.loadA(handle, file.path.toUtf8().constData(), 0, "");
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("tree"));
    api.showDocument(handle, int32_t(file.intro));
    EXPECT_EQ(currentId(viewer), file.intro);

    api.destroy(handle);
    EXPECT_EQ(stampOf(file.path), before);  // read, never written
}

TEST_F(ViewerQtHost, LinksOpenNotesAtTheirAnchorsAndPassOverWhatIsMissing) {
    const ViewerApi& api = s_api;
    const ViewerFile file = makeViewerFile(m_dir.file(QStringLiteral("links.kvr")));
    const KvrViewerHandle handle = api.create(0);
    api.loadW(handle, wide(file.path), int32_t(file.top), wide(QString()));
    QMainWindow* viewer = viewerOf(handle);
    api.showDocument(handle, int32_t(file.deep));
    auto* view = viewer->findChild<QTextEdit*>(QStringLiteral("NoteView"));
    // Calls the view's "linkClicked" through the meta-object system, as a click would, and returns
    // the dialogs that appeared, closing each one.
    const auto follow = [view](const QString& target) {
        return answerDialogs([&] { QMetaObject::invokeMethod(view, "linkClicked", Q_ARG(QString, target)); },
                             [](QWidget* dialog) { dialog->close(); });
    };
    // The intro note puts 80 filler paragraphs before its anchor, so the cursor must move to the
    // anchor's block, not just open the note.
    EXPECT_TRUE(follow(QStringLiteral("Node:\\%1#intro").arg(file.intro)).isEmpty());
    EXPECT_EQ(currentId(viewer), file.intro);
    EXPECT_EQ(view->textCursor().block().text(), QStringLiteral("The intro anchor"));
    // A missing anchor, a note outside the tree and a script address: nothing, and no message.
    const QStringList targets = {QStringLiteral("#nowhere"), QStringLiteral("Node:\\%1#gone").arg(file.hidden),
                                 QStringLiteral("javascript:alert(1)")};
    for (const QString& target : targets)
        EXPECT_TRUE(follow(target).isEmpty()) << qPrintable(target);
    EXPECT_EQ(currentId(viewer), -1);  // the note outside the first level selected nothing
}

TEST_F(ViewerQtHost, SearchCoversTheWholeFile) {
    const ViewerApi& api = s_api;
    const ViewerFile file = makeViewerFile(m_dir.file(QStringLiteral("search.kvr")));
    const KvrViewerHandle handle = api.create(0);
    api.loadW(handle, wide(file.path), int32_t(file.top), wide(QStringLiteral("Top")));
    QMainWindow* viewer = viewerOf(handle);
    auto* edit = viewer->findChild<QComboBox*>(QStringLiteral("SearchEdit"));
    auto* button = viewer->findChild<QPushButton*>(QStringLiteral("SearchBtn"));
    auto* results = viewer->findChild<QListWidget*>(QStringLiteral("SearchResults"));
    auto* titleOnly = viewer->findChild<QCheckBox*>(QStringLiteral("ChkBxSearchTitle"));

    // The search reaches the note outside the first level, but choosing that result selects
    // nothing.
    edit->setEditText(QStringLiteral("needle"));
    button->click();
    ASSERT_EQ(results->count(), 1);
    EXPECT_EQ(results->item(0)->text(), QStringLiteral("hidden note"));
    emit results->itemClicked(results->item(0));
    EXPECT_EQ(currentId(viewer), -1);  // outside the first level

    // "needle" appears in no title, so a title-only search finds nothing.
    titleOnly->setChecked(true);
    button->click();
    EXPECT_EQ(results->count(), 0);
    titleOnly->setChecked(false);

    edit->setEditText(QStringLiteral("Welcome"));
    button->click();
    ASSERT_EQ(results->count(), 1);
    emit results->itemClicked(results->item(0));
    EXPECT_EQ(currentId(viewer), file.intro);
    auto* view = viewer->findChild<QTextEdit*>(QStringLiteral("NoteView"));
    // The matched word is selected in the note view, and the search history lists the newest term
    // first.
    EXPECT_EQ(view->textCursor().selectedText(), QStringLiteral("Welcome"));
    EXPECT_EQ(edit->itemText(0), QStringLiteral("Welcome"));  // newest first in the history
    EXPECT_EQ(edit->itemText(1), QStringLiteral("needle"));
}

TEST_F(ViewerQtHost, LanguageIdentifiersChooseCaptionsAndTheCheckedEntry) {
    const ViewerApi& api = s_api;
    const KvrViewerHandle handle = api.create(0);
    QMainWindow* viewer = viewerOf(handle);
    struct Case {
        uint32_t id;
        const char* file;     // the File menu's caption
        const char* checked;  // the checked Language entry, nullptr for none
    };
    // Short and full identifiers give the same result, for example 7 and 0x0407. 0x1404 gives the
    // simplified captions but checks no entry, and 0x0411 gives English captions with "English"
    // checked.
    const Case cases[] = {
        {7, "Datei", "Deutsch"},          {0x0407, "Datei", "Deutsch"},
        {0x0C04, "檔案", "中文（繁體）"}, {260, "檔案", "中文（繁體）"},
        {516, "文件", "中文（简体）"},    {0x0804, "文件", "中文（简体）"},
        {0x1404, "文件", nullptr},        {0x0416, "Arquivo", "Português (Brasil)"},
        {22, "Ficheiro", "Português"},    {0x0419, "Файл", "Русский"},
        {0x0411, "File", "English"},      {9, "File", "English"},
    };
    QMenu* fileMenu = viewer->findChild<QMenu*>(QStringLiteral("FileMenu"));
    QMenu* languageMenu = viewer->findChild<QMenu*>(QStringLiteral("LanguageMenu"));
    for (const Case& c : cases) {
        api.setLanguage(handle, c.id);
        EXPECT_EQ(fileMenu->title(), QString::fromUtf8(c.file)) << c.id;
        QStringList checked;
        // Collects every checked entry, so the test also catches more than one being checked.
        for (QAction* item : languageMenu->actions())
            if (item->isChecked())
                checked << item->text();
        EXPECT_EQ(checked, c.checked ? QStringList{QString::fromUtf8(c.checked)} : QStringList()) << c.id;
    }
    // Choosing an entry of the menu switches the viewer.
    for (QAction* item : languageMenu->actions())
        if (item->text() == QStringLiteral("Suomi"))
            item->trigger();
    EXPECT_EQ(fileMenu->title(), QStringLiteral("Tiedosto"));
}

TEST_F(ViewerQtHost, EncryptedFilesAskForThePasswordInEachViewer) {
    const ViewerApi& api = s_api;
    const ViewerFile file = makeViewerFile(m_dir.file(QStringLiteral("secret.kvr")), QStringLiteral("pw"));
    const FileStamp before = stampOf(file.path);
    const KvrViewerHandle first = api.create(0);
    const KvrViewerHandle second = api.create(0);
    // Builds an answer that types the password and accepts, or rejects when the password is empty.
    // Dialogs without a password field are just closed.
    const auto type = [](const QString& password) {
        return [password](QWidget* dialog) {
            if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("PasswordField"))) {
                field->setText(password);
                if (password.isEmpty())
                    qobject_cast<QDialog*>(dialog)->reject();
                else
                    qobject_cast<QDialog*>(dialog)->accept();
            } else {
                dialog->close();
            }
        };
    };
    // Each viewer asks for the password on its own; the second viewer does not reuse the first
    // one's password.
    for (KvrViewerHandle handle : {first, second}) {
        const QStringList asked =
            answerDialogs([&] { api.loadW(handle, wide(file.path), int32_t(file.top), wide(QString())); }, type("pw"));
        EXPECT_EQ(asked, QStringList{QStringLiteral("PasswordDialog")});
        api.showDocument(handle, int32_t(file.intro));
        EXPECT_TRUE(noteText(viewerOf(handle)).startsWith(QStringLiteral("Welcome"))) << handle;
    }
    // A wrong password asks again; Cancel ends the load without a message.
    const KvrViewerHandle third = api.create(0);
    int prompts = 0;
    // The first prompt gets a wrong password and the second is cancelled. Exactly two prompts and
    // no message box appear, and the tree stays empty.
    const QStringList asked = answerDialogs([&] { api.loadW(third, wide(file.path), 0, wide(QString())); },
                                            [&](QWidget* dialog) { type(++prompts == 1 ? "wrong" : "")(dialog); });
    EXPECT_EQ(asked, QStringList({QStringLiteral("PasswordDialog"), QStringLiteral("PasswordDialog")}));
    EXPECT_EQ(treeOf(viewerOf(third))->model()->rowCount(), 0);
    api.destroyAll();
    // Loading and decrypting left the file's bytes and time unchanged.
    EXPECT_EQ(stampOf(file.path), before);
}

TEST_F(ViewerQtHost, BadFilesAreReportedByTheViewerAndLeaveNoFileOpen) {
    const ViewerApi& api = s_api;
    const ViewerFile file = makeViewerFile(m_dir.file(QStringLiteral("good.kvr")));
    QByteArray bytes = readAll(file.path);
    const QString damaged = m_dir.file(QStringLiteral("damaged.kvr"));
    // The file's header survives, its table of tables does not.
    for (qsizetype i = 120; i < 4096 && i < bytes.size(); ++i)
        bytes[i] = char(0x5A);
    writeAll(damaged, bytes);
    const QString missing = m_dir.file(QStringLiteral("missing.kvr"));
    const KvrViewerHandle handle = api.create(0);
    // Each path gives exactly one message, and the tree stays empty. Only the damaged file's text
    // is checked.
    for (const QString& path : {damaged, missing}) {
        const QStringList shown = answerDialogs([&] { api.loadW(handle, wide(path), 0, wide(QString())); },
                                                [](QWidget* dialog) { dialog->close(); });
        ASSERT_EQ(shown.size(), 1) << qPrintable(path);
        if (path == damaged)
            EXPECT_EQ(shown.first(), QStringLiteral("The file is damaged!"));
        EXPECT_EQ(treeOf(viewerOf(handle))->model()->rowCount(), 0);
    }
    // The failed load of the missing path did not create it.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(ViewerQtHost, ViewersStandSideBySideAndTheUserMayCloseOne) {
    const ViewerApi& api = s_api;
    const ViewerFile one = makeViewerFile(m_dir.file(QStringLiteral("one.kvr")));
    const ViewerFile two = makeViewerFile(m_dir.file(QStringLiteral("two.kvr")));
    const KvrViewerHandle first = api.create(1);
    const KvrViewerHandle second = api.create(1);
    api.loadW(first, wide(one.path), 0, wide(QString()));
    api.loadW(second, wide(two.path), 0, wide(QString()));
    // Destroying one viewer leaves the other fully working.
    api.destroy(first);
    api.showDocument(second, int32_t(two.deep));
    EXPECT_EQ(currentId(viewerOf(second)), two.deep);

    // Closed by the user: the window goes, and with it the handle.
    viewerOf(second)->close();
    // close() only schedules deletion; flushing deferred deletes removes the window and, with it,
    // the handle.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(viewerOf(second), nullptr);
    // A dead handle is not brought back by show.
    api.show(second);
    EXPECT_EQ(viewerCount(), 0);
}

// Last: unloading the library destroys the viewers that remain.
TEST_F(ViewerQtHost, UnloadingDestroysEveryViewer) {
    // Runs last within the suite because it unloads the shared library.
    s_api.create(1);
    s_api.create(0);
    ASSERT_EQ(viewerCount(), 2);
    // Cleared before the unload so no pointer into the unloaded library remains, and TearDown's
    // guard skips destroyAll.
    s_api = ViewerApi{};
    ASSERT_TRUE(library().unload());
    // The unload alone has to remove both viewers.
    EXPECT_EQ(viewerCount(), 0);
}

}  // namespace
}  // namespace kv::test
