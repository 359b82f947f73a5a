#include "AttachFixture.h"

#include "attachments/AttachCommands.h"
#include "attachments/AttachPanelEdits.h"

#include <QUndoStack>

#include <functional>

using namespace kv;
using namespace kv::test;

namespace {

// Adds to the fixture a fixed tree of attachments, a full-table snapshot, and a push helper that
// records each command's results.
class AttachCommandsTest : public AttachFixture {
protected:
    // Top level of the note: Docs (folder with a.txt and Sub holding big.bin in several pieces),
    // b.txt; Other (empty folder).
    void SetUp() override {
        AttachFixture::SetUp();
        // With 4-byte pieces, the 21-byte big.bin is stored over several piece rows, which makes
        // deleting and moving it touch more than one row.
        store.setPieceBytes(4);
        docs = *store.CreateAttachFolder(note, 0, QStringLiteral("Docs"), attr::Directory);
        sub = *store.CreateAttachFolder(note, docs, QStringLiteral("Sub"), attr::Directory);
        other = *store.CreateAttachFolder(note, 0, QStringLiteral("Other"), attr::Directory);
        a = *store.AttachFile(note, docs, writeFile(QStringLiteral("a.txt"), "aaa"));
        big = *store.AttachFile(note, sub, writeFile(QStringLiteral("big.bin"), pattern(21)));
        b = *store.AttachFile(note, 0, writeFile(QStringLiteral("b.txt"), "bbbb"));
        ASSERT_TRUE(store.SetAttachNote(b, QStringLiteral("first")));
        ASSERT_GT(rowCount(), 6);  // big.bin's pieces are rows of their own
    }

    // Every row with every field a command may change, the content included.
    QStringList snapshot() {
        // Nine columns in ID order, content as hex. Two equal snapshots therefore mean an
        // identical ATTACH table.
        QStringList rows;
        auto stmt = kv::test::database(kb).prepare(
            "SELECT ID, ParentID, ParentFolder, TYP, NAME, NOTE, Attribute, FSize, hex(FILE) FROM ATTACH ORDER BY ID");
        // The loop stops at the first failed or final step. A statement that fails to prepare
        // gives an empty list.
        while (stmt && stmt->step().valueOr(false)) {
            QStringList fields;
            for (int i = 0; i < 9; ++i)
                fields << stmt->text(i);
            rows << fields.join(QLatin1Char('|'));
        }
        return rows;
    }

    // stack.push runs the command's redo at once, so `outcome` already holds the first run's
    // status on return. Failures in later undo or redo runs collect in `failures`.
    Status push(AttachCommand* command) {
        Status outcome;
        command->reportFirstTo(&outcome);
        command->setFailureHandler([this](const Error& error) { failures << error.message; });
        stack.push(command);
        return outcome;
    }

public:
    using AttachFixture::note;
    using AttachFixture::store;
    // Filled in by SetUp. A value of 0 means the note's top level.
    AttachId docs = 0, sub = 0, other = 0, a = 0, big = 0, b = 0;
    QStringList failures;
    QUndoStack stack;
};

TEST_F(AttachCommandsTest, EachCommandDoesUndoesAndRedoesThroughTheStore) {
    using Make = std::function<AttachCommand*(AttachCommandsTest&)>;
    struct Case {
        const char* name;
        Make make;
        // A null member pointer means the names are checked at the top level, folder 0.
        AttachId AttachCommandsTest::*folder;  // whose names are checked afterwards
        const char* expected;
    };
    const Case cases[] = {
        {"rename",
         [](AttachCommandsTest& t) { return new RenameAttachCommand(t.store, t.note, t.b, QStringLiteral("c?.txt")); },
         nullptr, "Docs|Other|c.txt"},
        {"move a folder and a file into another folder",
         [](AttachCommandsTest& t) {
             // Sub moves with big.bin and its pieces inside it, which the content check after the
             // loop covers.
             return new MoveAttachCommand(t.store, t.note, {t.sub, t.b}, t.other);
         },
         &AttachCommandsTest::other, "Sub|b.txt"},
        {"delete a folder with a file in pieces",
         [](AttachCommandsTest& t) {
             // a.txt is given together with its own folder Docs.
             return new DeleteAttachCommand(t.store, t.note, {t.docs, t.a});
         },
         nullptr, "Other|b.txt"},
        {"comment",
         [](AttachCommandsTest& t) { return new SetAttachCommentCommand(t.store, t.b, QStringLiteral("second")); },
         nullptr, "Docs|Other|b.txt"},
        {"properties",
         [](AttachCommandsTest& t) {
             return new SetAttachPropertiesCommand(t.store, t.note, t.a, QStringLiteral("z.txt"),
                                                   QStringLiteral("note"), attr::ReadOnly | attr::Archive);
         },
         &AttachCommandsTest::docs, "Sub|z.txt"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        const QStringList before = snapshot();
        const Status done = push(tc.make(*this));
        ASSERT_TRUE(done.ok()) << qPrintable(done.error().message);
        ASSERT_EQ(stack.count(), 1);
        // Sorted first, so the comparison does not depend on listing order.
        QStringList names = childNames(tc.folder ? this->*tc.folder : 0);
        names.sort();
        EXPECT_EQ(names.join(QLatin1Char('|')), QString::fromLatin1(tc.expected));
        const QStringList after = snapshot();
        EXPECT_NE(after, before);

        // Undo, redo, undo, then clear: dropping an undone command must leave the table as it was
        // before the command.
        stack.undo();
        EXPECT_EQ(snapshot(), before);
        stack.redo();
        EXPECT_EQ(snapshot(), after);
        stack.undo();
        stack.clear();
        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(failures.isEmpty()) << qPrintable(failures.join('\n'));
    }
    // Every case touched or undid a branch around big.bin, so its pieces must still join up to the
    // original 21 bytes.
    EXPECT_EQ(content(big), pattern(21));
}

TEST_F(AttachCommandsTest, DeletedItemsStayUntilTheCommandLeavesAndNamesTakenMeanwhileAreFreed) {
    const qint64 rows = rowCount();
    ASSERT_TRUE(push(new DeleteAttachCommand(store, note, {docs})).ok());
    // A deleted item keeps its rows until the command leaves the stack, yet its name counts as
    // free.
    EXPECT_EQ(rowCount(), rows);  // kept in the file, not listed
    EXPECT_FALSE(store.AttachNameExists(note, 0, QStringLiteral("Docs")).valueOr(true));

    // A folder of the same name made since: the restored one takes the free name.
    const AttachId newer = *store.CreateAttachFolder(note, 0, QStringLiteral("Docs"), attr::Directory);
    stack.undo();
    QStringList names = childNames(0);
    names.sort();
    EXPECT_EQ(names.join(QLatin1Char('|')), QStringLiteral("Docs|Docs(2)|Other|b.txt"));
    // The restored folder takes Docs(2) on its own: no prompt is asked.
    EXPECT_EQ(store.GetAttach(docs).valueOr(std::nullopt)->name, QStringLiteral("Docs(2)"));
    EXPECT_EQ(content(big), pattern(21));
    EXPECT_TRUE(prompt.asked.isEmpty());

    // Done and then dropped from the stack: deleted for good, pieces included.
    stack.redo();
    stack.clear();
    EXPECT_EQ(rowCount(), 4);  // Other, b.txt, the newer Docs and nothing else
    EXPECT_TRUE(store.GetAttach(newer).valueOr(std::nullopt).has_value());
    EXPECT_FALSE(store.GetAttach(big).valueOr(std::nullopt).has_value());

    // Parked rows left by a program that ended early go with purgeAllParkedAttachments.
    ASSERT_TRUE(store.parkAttachments(note, {b}).ok());
    ASSERT_TRUE(store.purgeAllParkedAttachments().ok());
    // Parking b and purging every parked row lowers the count from 4 to 2.
    EXPECT_EQ(rowCount(), 2);
}

TEST_F(AttachCommandsTest, CancelledOrUnchangedEditsAddNoStep) {
    // The name of a sibling: the prompt is cancelled, nothing changes.
    EXPECT_TRUE(push(new RenameAttachCommand(store, note, b, QStringLiteral("Other"))).ok());
    // The clash with the sibling asked once; the cancelled answer leaves b as it was.
    EXPECT_EQ(prompt.asked.size(), 1);
    EXPECT_TRUE(push(new SetAttachCommentCommand(store, b, QStringLiteral("first"))).ok());
    EXPECT_TRUE(push(new MoveAttachCommand(store, note, {a}, docs)).ok());  // already there
    // Neither the cancelled rename, the unchanged comment nor the move into the current folder
    // added a step.
    EXPECT_EQ(stack.count(), 0);
    const Status missing = push(new SetAttachCommentCommand(store, 9999, QStringLiteral("x")));
    // An unknown id is reported through the status that push returns.
    EXPECT_EQ(missing.error().code, NotFound);

    // A move that ends at a cancelled clash keeps what it moved as its step.
    ASSERT_TRUE(store.AttachFile(note, other, writeFile(QStringLiteral("x/b.txt"), "other")).ok());
    const Status partly = push(new MoveAttachCommand(store, note, {sub, b}, other));
    EXPECT_EQ(partly.error().code, Cancelled);
    // The move is reported as Cancelled, yet its step holds the part already done.
    ASSERT_EQ(stack.count(), 1);
    EXPECT_EQ(childNames(other), (QStringList{QStringLiteral("Sub"), QStringLiteral("b.txt")}));
    stack.undo();
    // Undo takes Sub back to Docs; other keeps only its own b.txt.
    EXPECT_EQ(childNames(other), QStringList{QStringLiteral("b.txt")});
    EXPECT_EQ(childNames(docs), (QStringList{QStringLiteral("Sub"), QStringLiteral("a.txt")}));
}

}  // namespace

TEST_F(AttachCommandsTest, MoveToAnotherNoteCarriesWholeBranchesAndUndoesInOneStep) {
    const AttachId target = addNote();
    ASSERT_TRUE(store.AttachFile(target, 0, writeFile(QStringLiteral("t/b.txt"), "taken")));
    auto rowsOf = [this](AttachId owner) {
        return kv::test::database(kb)
            .queryInt("SELECT count(*) FROM ATTACH WHERE ParentID = ?1", -1, owner)
            .valueOr(-1);
    };
    const qint64 sourceRows = rowsOf(note);
    const qint64 targetRows = rowsOf(target);  // b.txt in two pieces
    const QStringList before = snapshot();
    // The clash with the b.txt already in the target takes the proposed name without cancelling.
    prompt.takeProposal = true;

    AttachPanelEdits edits(store);
    edits.setUndoStack(&stack);
    const ImportResult moved = edits.moveToNote(note, {docs, b}, target);
    ASSERT_TRUE(moved.status.ok()) << qPrintable(moved.status.error().message);
    // The moved items keep their ids in the other note.
    EXPECT_EQ(moved.ids, (QList<AttachId>{docs, b}));  // ids stay
    ASSERT_EQ(stack.count(), 1);
    ASSERT_EQ(prompt.asked.size(), 1);  // b.txt was taken in the target
    // The second part of the recorded question is the proposed name the moved b.txt received.
    const QString renamed = prompt.asked.first().second;

    // Everything below Docs, big.bin's pieces included, belongs to the other note now.
    EXPECT_EQ(childNames(0), QStringList{QStringLiteral("Other")});
    EXPECT_EQ(rowsOf(note), 1);
    // Every source row except Other's one row now counts under the target.
    EXPECT_EQ(rowsOf(target), targetRows + sourceRows - 1);  // all but Other
    QStringList names;
    for (AttachId id : store.ListAttachChildren(target, 0).valueOr({})) {
        auto rec = store.GetAttach(id);
        names << (rec && *rec ? (*rec)->name : QString());
    }
    QStringList expected{QStringLiteral("Docs"), QStringLiteral("b.txt"), renamed};
    names.sort();
    expected.sort();
    EXPECT_EQ(names, expected);
    // The branch keeps its shape: big.bin is still the only child of Sub.
    EXPECT_EQ(store.ListAttachChildren(target, sub).valueOr({}), QList<AttachId>{big});
    EXPECT_EQ(content(big), pattern(21));
    const QStringList after = snapshot();

    stack.undo();
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(rowsOf(note), sourceRows);
    stack.redo();
    EXPECT_EQ(snapshot(), after);
    stack.undo();
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(prompt.asked.size(), 1);  // undo and redo write the recorded names back
    EXPECT_TRUE(failures.isEmpty()) << qPrintable(failures.join('\n'));
}

TEST_F(AttachCommandsTest, AdditionsAreOneStepEachAndUndoneAdditionsGoForGood) {
    AttachPanelEdits edits(store);
    edits.setUndoStack(&stack);
    const qint64 rows = rowCount();
    const QStringList before = snapshot();

    // importPaths, copy and newFolder each push one step, three in all.
    const ImportResult imported = edits.importPaths(
        note, other, {writeFile(QStringLiteral("in/c.txt"), "ccc"), writeFile(QStringLiteral("in/d.txt"), "d")});
    ASSERT_TRUE(imported.status.ok());
    const ImportResult copied = edits.copy({docs}, note, other);
    ASSERT_TRUE(copied.status.ok());
    const auto folder = edits.newFolder(note, 0, QStringLiteral("Other"));
    ASSERT_TRUE(folder.ok());
    ASSERT_EQ(stack.count(), 3);
    const QStringList after = snapshot();
    EXPECT_EQ(childNames(other),
              (QStringList{QStringLiteral("c.txt"), QStringLiteral("d.txt"), QStringLiteral("Docs")}));

    // Undone, the items leave every listing; redone, they are back with their ids and content.
    stack.undo();
    stack.undo();
    stack.undo();
    EXPECT_TRUE(childNames(other).isEmpty());
    // The folder added as Other beside the existing Other is expected under Other(2), and after
    // undo that name is free again.
    EXPECT_FALSE(store.AttachNameExists(note, 0, QStringLiteral("Other(2)")).valueOr(true));
    stack.redo();
    stack.redo();
    stack.redo();
    EXPECT_EQ(snapshot(), after);
    EXPECT_EQ(content(imported.ids.first()), QByteArray("ccc"));

    // Undone and then dropped from the stack: the added rows are deleted for good.
    stack.undo();
    stack.undo();
    stack.undo();
    stack.clear();
    // Undone additions that left the stack remove their rows, so the count returns to its starting
    // value.
    EXPECT_EQ(rowCount(), rows);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(failures.isEmpty());
}
