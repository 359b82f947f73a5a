// The attachment panel on a real knowledge base, offscreen: following notes, view styles and
// settings, the commands against the store, the clipboard, and the read-only state.

#include "attachments/AttachListModel.h"
#include "attachments/AttachPanel.h"
#include "attachments/AttachTransfer.h"
#include "attachments/AttachViews.h"
#include "common/SettingsStore.h"
#include "store/DayCount.h"
#include "store/KnowledgeBase.h"
#include "support/FileBytes.h"
#include "support/NewFilePrompts.h"
#include "support/TempDir.h"
#include "tree/NodeStore.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QListView>
#include <QMimeData>
#include <QTreeWidget>
#include <QUndoStack>
#include <QUrl>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Drives a real AttachForm over a knowledge base holding two document notes. The prompt hooks read
// fixture fields when called, so a test can change `deleteAnswer` or `chosenFiles` between
// commands, and any error shown lands in `errors`.
class AttachPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Settings go to a temporary ini before any panel is built, because a form reads its view
        // style and sort from settings.
        settings::setStoreFile(dir.file(QStringLiteral("settings.ini")));
        ASSERT_TRUE(kb.OpenKnowledgeBase(dir.file(QStringLiteral("kb.kvr")), test::newFilePrompts()));
        NodeStore nodes(kb);
        // InsertNode's result is dereferenced for its id, so both inserts are assumed to succeed.
        note = nodes.InsertNode(0, Placement::LastChild, NodeKind::Document, QStringLiteral("Note"), nowDayCount())->id;
        other =
            nodes.InsertNode(0, Placement::LastChild, NodeKind::Document, QStringLiteral("Other"), nowDayCount())->id;
        // Held by unique_ptr so a test can destroy the panel midway and make it write its
        // settings.
        panel = std::make_unique<AttachForm>(kb);
        AttachPanelPrompts prompts;
        // Each lambda captures `this` and reads the field at call time, not when the prompts are
        // set.
        prompts.confirmDelete = [this] { return deleteAnswer; };
        prompts.chooseFiles = [this] { return chosenFiles; };
        prompts.showError = [this](const Error& error) { errors << error.message; };
        panel->setPrompts(prompts);
    }
    void TearDown() override {
        // The panel is destroyed while settings still point at the temporary file, so whatever it
        // writes on destruction stays there.
        panel.reset();
        settings::setStoreFile({});
    }

    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir.file(name);
        kv::test::writeAll(path, bytes);
        return path;
    }
    QStringList listed() const {
        QStringList names;
        for (int row = 0; row < panel->model()->rowCount(); ++row)
            names << panel->model()->item(row).rec.name;
        return names;
    }
    bool enabled(const char* name) const { return panel->action(name)->isEnabled(); }

    test::TempDir dir;
    KnowledgeBase kb;
    // A second store on the same base, used to set up and check data independently of the panel.
    AttachStore store{kb};
    AttachId note = 0;
    AttachId other = 0;
    std::unique_ptr<AttachForm> panel;
    bool deleteAnswer = true;
    QStringList chosenFiles;
    QStringList errors;
};

}  // namespace

TEST_F(AttachPanelTest, FollowsTheNoteAndRemembersItsFolder) {
    const AttachId folder = *store.CreateAttachFolder(note, 0, QStringLiteral("docs"), attr::Directory);
    store.AttachFile(note, folder, writeFile(QStringLiteral("a.txt"), "a"));
    // No note is shown yet, so folder commands are disabled.
    EXPECT_FALSE(enabled("ActionAttachNewFolder"));  // no note yet

    panel->ShowNoteAttachments(note, QStringLiteral("Note"));
    // Only the top-level "docs" is listed; a.txt lives inside it.
    EXPECT_EQ(listed(), QStringList{"docs"});
    // The tree's single root carries the note's title, is expanded and cannot be renamed. It has
    // one child per top-level folder.
    QTreeWidgetItem* root = panel->folderTree()->topLevelItem(0);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->text(0), QStringLiteral("Note"));
    EXPECT_TRUE(root->isExpanded());
    EXPECT_FALSE(root->flags() & Qt::ItemIsEditable);
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_TRUE(enabled("ActionAttachNewFolder"));
    // At the root there is no parent to go up to.
    EXPECT_FALSE(enabled("ActionAttachFolderUp"));

    panel->OpenAttachFolder(folder);
    EXPECT_EQ(listed(), QStringList{"a.txt"});
    // Opening a folder also selects its node in the tree.
    EXPECT_EQ(panel->folderTree()->currentItem(), root->child(0));
    EXPECT_TRUE(enabled("ActionAttachFolderUp"));

    // Away and back: the folder comes back; a folder node or nothing empties the panel.
    panel->ShowNoteAttachments(other, QStringLiteral("Other"));
    EXPECT_TRUE(listed().isEmpty());
    // Id 0 means no note: the tree is emptied and importing is disabled.
    panel->ShowNoteAttachments(0);
    EXPECT_EQ(panel->folderTree()->topLevelItemCount(), 0);
    EXPECT_FALSE(enabled("ActionAttachImport"));
    panel->ShowNoteAttachments(note, QStringLiteral("Note"));
    // The folder last open in `note` is restored when the note is shown again.
    EXPECT_EQ(panel->currentFolder(), folder);
    EXPECT_EQ(listed(), QStringList{"a.txt"});
    // Going up from a first-level folder returns to the root, 0.
    panel->folderUp();
    EXPECT_EQ(panel->currentFolder(), 0);
}

TEST_F(AttachPanelTest, ViewStyleAndSortAreKeptAcrossRuns) {
    panel->setViewStyle(AttachViewStyle::Details);
    panel->setSort(AttachSortKey::Size, AttachSortType::Descending);
    EXPECT_TRUE(panel->action("ActionViewDetails")->isChecked());
    EXPECT_TRUE(panel->action("ActionSortSize")->isChecked());
    panel.reset();
    // Details is stored as Icons 3, Descending as SortType 2 and Size as SortBy 3.
    EXPECT_EQ(settings::ReadInteger(QStringLiteral("AttachForm"), QStringLiteral("Icons"), 0), 3);
    EXPECT_EQ(settings::ReadInteger(QStringLiteral("AttachForm"), QStringLiteral("SortType"), 0), 2);
    EXPECT_EQ(settings::ReadInteger(QStringLiteral("AttachForm"), QStringLiteral("SortBy"), 0), 3);
    // An out-of-range Icons value is written before a new form reads it.
    settings::WriteInteger(QStringLiteral("AttachForm"), QStringLiteral("Icons"), 9);
    AttachForm again(kb);
    EXPECT_EQ(again.viewStyle(), AttachViewStyle::LargeIcons);  // unknown values mean large icons
    EXPECT_EQ(again.model()->sortKey(), AttachSortKey::Size);

    // Thumbnails: a 96 x 96 picture per row that is shown.
    again.ShowNoteAttachments(note, QStringLiteral("Note"));
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(dir.file(QStringLiteral("p.png")));
    // AttachPathToCurrentFolder returns 0 on failure.
    ASSERT_EQ(again.AttachPathToCurrentFolder(dir.file(QStringLiteral("p.png"))) != 0, true);
    again.setViewStyle(AttachViewStyle::Thumbnails);
    // The thumbnail comes out of DecorationRole as a QImage.
    const QImage thumb = again.model()->data(again.model()->index(0, 0), Qt::DecorationRole).value<QImage>();
    EXPECT_EQ(thumb.size(), QSize(96, 96));
    // A 200 x 100 picture scaled to fit keeps its 2:1 aspect ratio, giving 96 x 48 centred
    // vertically in 96 x 96. That fills rows 24 to 71, so (48, 48) is red and (48, 10) is
    // transparent.
    EXPECT_EQ(QColor(thumb.pixel(48, 48)), QColor(Qt::red));
    EXPECT_EQ(qAlpha(thumb.pixel(48, 10)), 0);  // a 96 x 48 picture sits in the middle
}

TEST_F(AttachPanelTest, EveryItemHasTheWholeCellWhateverComesFirst) {
    panel->ShowNoteAttachments(note, QStringLiteral("Note"));
    ASSERT_NE(panel->AttachPathToCurrentFolder(writeFile(QStringLiteral("b"), "b")), 0);
    ASSERT_NE(panel->AttachPathToCurrentFolder(writeFile(QStringLiteral("a rather long file name.txt"), "a")), 0);
    panel->setSort(AttachSortKey::Name, AttachSortType::Descending);  // the short name first
    panel->resize(800, 300);
    panel->show();
    for (AttachViewStyle style : {AttachViewStyle::SmallIcons, AttachViewStyle::LargeIcons, AttachViewStyle::List,
                                  AttachViewStyle::Thumbnails}) {
        SCOPED_TRACE(int(style));
        panel->setViewStyle(style);
        auto* view = qobject_cast<QListView*>(panel->currentView());
        ASSERT_TRUE(view);
        // Pending events are processed so the view lays out its items before they are measured.
        QApplication::processEvents();
        const int cell = view->gridSize().width();
        for (int row = 0; row < 2; ++row)
            EXPECT_GE(view->visualRect(view->model()->index(row, 0)).width(), cell - 4);
    }
}

TEST_F(AttachPanelTest, CommandsWorkOnTheStore) {
    panel->ShowNoteAttachments(note, QStringLiteral("Note"));
    chosenFiles = {writeFile(QStringLiteral("one.txt"), "1"), writeFile(QStringLiteral("two.txt"), "22")};
    // The file dialog is replaced by `chosenFiles`.
    panel->importFiles(false, false);
    EXPECT_EQ(listed(), (QStringList{"one.txt", "two.txt"}));

    panel->newFolder(false);
    // Closes whatever editor is open on the current row before the next folder is made.
    panel->currentView()->closePersistentEditor(panel->currentView()->currentIndex());
    panel->newFolder(true);
    EXPECT_TRUE(listed().contains(QStringLiteral("New Folder")));
    EXPECT_TRUE(listed().contains(QStringLiteral("New Folder(2)")));
    // The two new folders also appear as children of the tree root.
    EXPECT_EQ(panel->folderTree()->topLevelItem(0)->childCount(), 2);

    // Delete asks; No keeps everything.
    panel->selectIds({panel->model()->item(0).id});
    deleteAnswer = false;
    // confirmDelete answers no, so all four rows stay: two files and two folders.
    panel->deleteItems(false);
    EXPECT_EQ(listed().size(), 4);
    deleteAnswer = true;
    const AttachId gone = panel->model()->item(0).id;
    panel->deleteItems(false);
    EXPECT_EQ(listed().size(), 3);
    // The deleted id no longer resolves to a record.
    EXPECT_FALSE(*store.GetAttach(gone));

    // Selection rules.
    panel->selectIds({});
    EXPECT_FALSE(enabled("ActionAttachDelete"));
    EXPECT_FALSE(enabled("ActionAttachRename"));
    EXPECT_TRUE(enabled("ActionAttachImport"));
    const int file = panel->model()->rowOf(panel->model()->item(0).id);
    panel->selectIds({panel->model()->item(file).id});
    EXPECT_TRUE(enabled("ActionAttachRename"));
    // Opening in an external program is enabled only when the selected row is a file.
    EXPECT_TRUE(enabled("ActionAttachOpenExternal") == !panel->model()->item(file).rec.isFolder());
    QList<AttachId> all;
    for (int row = 0; row < panel->model()->rowCount(); ++row)
        all << panel->model()->item(row).id;
    panel->selectIds(all);
    // With several rows selected, rename and new folder are disabled while delete stays enabled.
    EXPECT_FALSE(enabled("ActionAttachRename"));
    EXPECT_FALSE(enabled("ActionAttachNewFolder"));
    EXPECT_TRUE(enabled("ActionAttachDelete"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(AttachPanelTest, TheClipboardCarriesRowsAndFiles) {
    panel->ShowNoteAttachments(note, QStringLiteral("Note"));
    const AttachId file = panel->AttachPathToCurrentFolder(writeFile(QStringLiteral("c.txt"), "content"));
    const AttachId folder = *store.CreateAttachFolder(note, 0, QStringLiteral("box"), attr::Directory);
    // Reopening the root lists the folder that was created directly through the store.
    panel->OpenAttachFolder(0);

    // Copy and paste inside the program: a second row with the same content.
    panel->selectIds({file});
    panel->copyItems(false, false);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // A copy puts the program's own item format on the clipboard.
    ASSERT_TRUE(data && data->hasFormat(QString::fromLatin1(kAttachItemsMime)));
    panel->OpenAttachFolder(folder);
    EXPECT_TRUE(enabled("ActionAttachPaste"));
    panel->paste(false);
    ASSERT_EQ(listed(), QStringList{"c.txt"});
    EXPECT_EQ(*store.ReadAttachBytes(panel->model()->item(0).id), QByteArray("content"));
    // Pasting a copy makes a new row with a new id and the same bytes.
    EXPECT_NE(panel->model()->item(0).id, file);

    // Cut and paste moves.
    const AttachId second = *store.CreateAttachFolder(note, 0, QStringLiteral("second"), attr::Directory);
    panel->OpenAttachFolder(0);
    panel->selectIds({file});
    // The second argument true makes this a cut.
    panel->copyItems(false, true);
    panel->OpenAttachFolder(second);
    panel->paste(false);
    EXPECT_EQ(listed(), QStringList{"c.txt"});
    // A cut and paste moves the same id under the new parent.
    EXPECT_EQ((*store.GetAttach(file))->parentFolder, second);
    EXPECT_FALSE(enabled("ActionAttachPaste"));  // what was cut is gone from the clipboard

    // Files copied in a file manager are attached.
    auto* files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(writeFile(QStringLiteral("fm.txt"), "fm"))});
    // The clipboard takes ownership of the QMimeData, so it is not deleted here.
    QApplication::clipboard()->setMimeData(files);
    panel->OpenAttachFolder(0);
    panel->paste(false);
    EXPECT_TRUE(listed().contains(QStringLiteral("fm.txt")));

    // Rows copied for other programs arrive as files in the run folder.
    panel->selectIds({folder});
    panel->copyItems(false, false);
    // Copying a folder for other programs writes it to disk. The single URL names a directory
    // holding the c.txt pasted into `folder` earlier.
    const QList<QUrl> urls = QApplication::clipboard()->mimeData()->urls();
    ASSERT_EQ(urls.size(), 1);
    EXPECT_TRUE(QFileInfo(urls.first().toLocalFile()).isDir());
    EXPECT_TRUE(QFileInfo::exists(urls.first().toLocalFile() + QStringLiteral("/c.txt")));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(AttachPanelTest, ReadOnlyStopsEveryChange) {
    const AttachId folder = *store.CreateAttachFolder(note, 0, QStringLiteral("f"), attr::Directory);
    panel->ShowNoteAttachments(note, QStringLiteral("Note"));
    ASSERT_TRUE(kb.SetReadOnly(true));
    panel->SetPanelReadOnly(true);
    panel->selectIds({folder});
    for (const char* name : {"ActionAttachNewFolder", "ActionAttachImport", "ActionAttachDelete", "ActionAttachRename",
                             "ActionAttachPaste"})
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_TRUE(enabled("ActionAttachCopy"));
    EXPECT_TRUE(enabled("ActionAttachProperties"));
    // Neither list rows nor tree nodes can be edited in read-only mode.
    EXPECT_FALSE(panel->model()->flags(panel->model()->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(panel->folderTree()->topLevelItem(0)->child(0)->flags() & Qt::ItemIsEditable);
    auto* files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(writeFile(QStringLiteral("x.txt"), "x"))});
    // acceptTransfer refuses the files. The data was never handed to Qt, so the test deletes it.
    EXPECT_FALSE(panel->acceptTransfer(files, 0, false));
    delete files;
    EXPECT_EQ(listed(), QStringList{"f"});
}

namespace {

// Drags something over a view's viewport and drops it at `at`; true when the drop was taken.
bool dropOn(QWidget* viewport, const QPoint& at, QMimeData* data) {
    // A drop is only sent when the enter event is accepted, just as in a real drag.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    return drop.isAccepted();
}

}  // namespace

TEST_F(AttachPanelTest, DropsMoveRowsAndAttachFiles) {
    const AttachId box = *store.CreateAttachFolder(note, 0, QStringLiteral("box"), attr::Directory);
    const AttachId inner = *store.CreateAttachFolder(note, box, QStringLiteral("inner"), attr::Directory);
    const AttachId file = *store.AttachFile(note, 0, writeFile(QStringLiteral("d.txt"), "d"));
    panel->resize(900, 400);
    panel->show();
    panel->setViewStyle(AttachViewStyle::Details);
    panel->ShowNoteAttachments(note, QStringLiteral("Note"));
    QApplication::processEvents();
    QAbstractItemView* view = panel->currentView();
    // Returns the centre of a row's first column in viewport coordinates.
    auto rowPoint = [&](AttachId id) {
        return view->visualRect(panel->model()->index(panel->model()->rowOf(id), 0)).center();
    };
    const QString kbPath = kb.path();

    // Our own rows onto a folder row move; onto a file row or empty space they are refused.
    AttachMimeData onFile(AttachTransfer{kbPath, note, false, {box}}, {});
    EXPECT_FALSE(dropOn(view->viewport(), rowPoint(file), &onFile));
    panel->selectIds({file});
    AttachMimeData move(AttachTransfer{kbPath, note, false, {file}}, {});
    EXPECT_TRUE(dropOn(view->viewport(), rowPoint(box), &move));
    // The move keeps the id and only changes the parent.
    EXPECT_EQ((*store.GetAttach(file))->parentFolder, box);
    EXPECT_EQ(listed(), QStringList{"box"});

    // A folder onto its own subfolder in the tree: the warning, nothing moves.
    QTreeWidgetItem* boxNode = panel->folderTree()->topLevelItem(0)->child(0);
    boxNode->setExpanded(true);
    QApplication::processEvents();
    QTreeWidget* tree = panel->folderTree();
    // The target is the centre of `inner`'s node, which is visible only after `box` is expanded
    // and laid out.
    const QPoint innerPoint = tree->visualItemRect(boxNode->child(0)).center();
    AttachMimeData intoItself(AttachTransfer{kbPath, note, false, {box}}, {});
    // The drop event is accepted, but the move is refused and reported through showError.
    EXPECT_TRUE(dropOn(tree->viewport(), innerPoint, &intoItself));
    EXPECT_EQ(errors, QStringList{"The destination folder is a subfolder of the source folder."});
    EXPECT_EQ((*store.GetAttach(box))->parentFolder, 0);
    EXPECT_EQ((*store.GetAttach(inner))->parentFolder, box);

    // Files from a file manager dropped on empty space join the current folder.
    QMimeData outside;
    outside.setUrls({QUrl::fromLocalFile(writeFile(QStringLiteral("from-fm.txt"), "fm"))});
    // Five pixels in from the bottom-right corner lands on empty space, not on a row.
    EXPECT_TRUE(
        dropOn(view->viewport(), QPoint(view->viewport()->width() - 5, view->viewport()->height() - 5), &outside));
    EXPECT_EQ(listed(), (QStringList{"box", "from-fm.txt"}));

    // Read-only: no drop at all.
    panel->SetPanelReadOnly(true);
    EXPECT_FALSE(dropOn(view->viewport(), QPoint(5, view->viewport()->height() - 5), &outside));
}

TEST_F(AttachPanelTest, RowsDroppedOnANoteMoveOrCopyThere) {
    const AttachId box = *store.CreateAttachFolder(note, 0, QStringLiteral("box"), attr::Directory);
    const AttachId file = *store.AttachFile(note, box, writeFile(QStringLiteral("d.txt"), "d"));
    const AttachId kept = *store.AttachFile(note, 0, writeFile(QStringLiteral("k.txt"), "k"));
    // With an undo stack attached, the panel's edits are recorded as commands.
    QUndoStack stack;
    panel->edits().setUndoStack(&stack);
    panel->ShowNoteAttachments(note, QStringLiteral("Note"));
    // Names are sorted so the comparisons do not depend on listing order.
    auto topNames = [this](AttachId owner) {
        QStringList names;
        for (AttachId id : store.ListAttachChildren(owner, 0).valueOr({}))
            names << (*store.GetAttach(id))->name;
        names.sort();
        return names;
    };

    // Moved with what is below, as one undo step; the shown note lists what is left.
    AttachMimeData rows(AttachTransfer{kb.path(), note, false, {box}}, {});
    // The last argument false means move, true means copy.
    EXPECT_TRUE(panel->dropOnNote(&rows, other, false));
    EXPECT_EQ(listed(), QStringList{"k.txt"});
    EXPECT_EQ(topNames(other), QStringList{"box"});
    // Moving `box` carries its contents, so `file` now belongs to the other note.
    EXPECT_EQ(store.AttachNoteOf(file).valueOr(std::nullopt), std::optional<AttachId>(other));
    EXPECT_EQ(stack.count(), 1);
    // One undo brings the folder and its contents back to `note`.
    stack.undo();
    EXPECT_EQ(topNames(other), QStringList());
    EXPECT_EQ(store.AttachNoteOf(file).valueOr(std::nullopt), std::optional<AttachId>(note));

    // Copied with Ctrl: the rows stay, the other note gets its own.
    AttachMimeData copied(AttachTransfer{kb.path(), note, false, {kept}}, {});
    EXPECT_TRUE(panel->dropOnNote(&copied, other, true));
    EXPECT_EQ(topNames(note), (QStringList{"box", "k.txt"}));
    EXPECT_EQ(topNames(other), QStringList{"k.txt"});

    // Rows of another file: nothing happens.
    AttachMimeData foreign(AttachTransfer{QStringLiteral("/elsewhere.kvr"), note, false, {kept}}, {});
    // The transfer names another knowledge base path, so the drop is refused.
    EXPECT_FALSE(panel->dropOnNote(&foreign, other, false));
    EXPECT_EQ(topNames(note), (QStringList{"box", "k.txt"}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // The panel is detached from the local stack before the stack goes out of scope.
    panel->edits().setUndoStack(nullptr);
}
