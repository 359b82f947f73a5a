/*
 * Exercises the attachment store: naming helpers that propose free and disk-ready names, attaching
 * files and folders with their size, time and attribute bits, clash handling through a scripted
 * prompt, content split over continuation rows, cancellation through Progress objects, deletes,
 * renames, moves, imports of paths and dropped streams, and refusal on a read-only knowledge base.
 * Each test works on the fixture's store and note and builds its source files with writeFile.
 * Results are checked through the store's own queries and the fixture's childNames, content and
 * rowCount helpers. The prompt records every clash question as a pair of wanted and proposed name,
 * then takes the proposal when takeProposal is set or hands out queued answers; with neither, the
 * clash ends as Cancelled.
 */
#include "AttachFixture.h"

#include "attachments/AttachNames.h"
#include "i18n/ErrorText.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "store/DayCount.h"
#include "support/StoreAccess.h"

#include <QBuffer>

using namespace kv;
using namespace kv::test;

using AttachStoreTest = AttachFixture;

// numberedName puts "(n)" before the last extension of a file, so "archive.tar.gz" becomes
// "archive.tar(2).gz", but appends it to a folder name, so the dot in "v1.0" is not treated as an
// extension.
TEST(AttachNames, FreeNameProposalsAndCleaning) {
    // One row per name: the name, whether it is a file or a folder, and the expected result for
    // number 2.
    struct Case {
        const char* name;
        NameForm form;
        const char* second;
    } cases[] = {{"report.pdf", NameForm::File, "report(2).pdf"},
                 {"README", NameForm::File, "README(2)"},
                 {"archive.tar.gz", NameForm::File, "archive.tar(2).gz"},
                 {"Docs", NameForm::Folder, "Docs(2)"},
                 {"v1.0", NameForm::Folder, "v1.0(2)"}};
    // The streamed name identifies which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(numberedName(QString::fromUtf8(c.name), c.form, 2), QString::fromUtf8(c.second)) << c.name;
    // ProposeFreeName counts up from 2 until the predicate calls a name free: "a(2).txt" and
    // "a(3).txt" are taken here, so the answer is "a(4).txt".
    const QStringList taken{QStringLiteral("a(2).txt"), QStringLiteral("a(3).txt")};
    EXPECT_EQ(
        ProposeFreeName(QStringLiteral("a.txt"), NameForm::File, [&](const QString& n) { return !taken.contains(n); }),
        QStringLiteral("a(4).txt"));
    EXPECT_EQ(RemoveForbiddenChars(QStringLiteral("a\\b/c:d*e?f\"g<h>i|j")), QStringLiteral("abcdefghij"));

    // SafeDiskName turns path separators into "_" and prefixes "_" to empty, "." and ".." names,
    // so no result can name a parent or current directory; "../x" becomes ".._x".
    const char* unsafe[][2] = {
        {"..", "_.."},       {".", "_."}, {"", "_"}, {"../x", ".._x"}, {"/etc/passwd", "_etc_passwd"},
#ifdef Q_OS_WIN
        {"a\\b", "a_b"},
#else
        {"a\\b", "a\\b"},  // an ordinary character of a file name here
#endif
        {"ok.txt", "ok.txt"}};
    // Each pair is input and expected disk name.
    for (auto& c : unsafe)
        EXPECT_EQ(SafeDiskName(QString::fromUtf8(c[0])), QString::fromUtf8(c[1])) << c[0];
}

TEST_F(AttachStoreTest, AttachedFileKeepsContentSizeTimeAndAttributes) {
    const QByteArray bytes = pattern(5000);
    const QString path = writeFile(QStringLiteral("src/data.bin"), bytes);
    // The stamp is in local time because the file system and QFileInfo report local modification
    // times.
    const QDateTime stamp(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::LocalTime);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    // With only the owner's read bit left, the attached record must carry the ReadOnly attribute.
    QFile::setPermissions(path, QFileDevice::ReadOwner);

    auto id = store.AttachFile(note, 0, path);
    ASSERT_TRUE(id) << qPrintable(id.error().message);
    auto rec = store.GetAttach(*id);
    ASSERT_TRUE(rec && *rec);
    EXPECT_EQ((*rec)->name, QStringLiteral("data.bin"));
    EXPECT_EQ((*rec)->size, 5000);
    EXPECT_EQ((*rec)->kind, AttachFileKind);
    EXPECT_EQ((*rec)->parentFolder, 0);
    // Archive is set on every attached file here; ReadOnly comes from the missing write
    // permission.
    EXPECT_EQ((*rec)->attributes, attr::Archive | attr::ReadOnly);
    // The store keeps times as a day count; fromDayCount must restore the exact second.
    EXPECT_EQ(fromDayCount((*rec)->modified), stamp);
    EXPECT_EQ(content(*id), bytes);
    EXPECT_EQ(childNames(0), QStringList{QStringLiteral("data.bin")});

    // Back to disk: same bytes, time and read-only bit.
    const QString out = dir.file(QStringLiteral("out.bin"));
    // The third argument is true here and false in the quiet call below; both must write the same
    // bytes.
    ASSERT_TRUE(store.SaveAttachToFile(*id, out, true));
    EXPECT_EQ(readFile(out), bytes);
    EXPECT_EQ(QFileInfo(out).lastModified(), stamp);
    EXPECT_FALSE(QFileInfo(out).permissions() & QFileDevice::WriteOwner);
    // Saving again replaces the read-only copy.
    ASSERT_TRUE(store.SaveAttachToFileQuiet(*id, out, false));
    EXPECT_EQ(readFile(out), bytes);
}

TEST_F(AttachStoreTest, FoldersQueriesAndTheDirectoryBit) {
    auto docs = store.CreateAttachFolder(note, 0, QStringLiteral("Docs"), 0);
    ASSERT_TRUE(docs);
    auto sub = store.CreateAttachFolder(note, *docs, QStringLiteral("Sub"), attr::Hidden);
    ASSERT_TRUE(sub);
    const QString file = writeFile(QStringLiteral("x.txt"), "x");
    ASSERT_TRUE(store.AttachFile(note, *docs, file));

    // Folder lookup ignores case ("docs" finds "Docs") and yields 0 when the name belongs to a
    // file, not a folder.
    EXPECT_EQ(store.FindAttachFolder(note, 0, QStringLiteral("docs")).valueOr(-1), *docs);
    EXPECT_EQ(store.FindAttachFolder(note, 0, QStringLiteral("x.txt")).valueOr(-1), 0);
    // Docs holds Sub, so it has subfolders; Sub holds nothing.
    EXPECT_TRUE(store.HasAttachSubfolders(note, *docs).valueOr(false));
    EXPECT_FALSE(store.HasAttachSubfolders(note, *sub).valueOr(true));
    // With the third argument true, only folders are listed: x.txt is left out.
    EXPECT_EQ(store.ListAttachChildren(note, *docs, true).valueOr({}), QList<AttachId>{*sub});
    auto records = store.ListAttachRecords(note, *docs);
    ASSERT_TRUE(records);
    // Two records: Sub and x.txt, with the folder first.
    ASSERT_EQ(records->size(), 2);
    EXPECT_EQ(records->at(0).first, *sub);
    // The Directory bit is added to whatever attributes the caller gave the folder.
    EXPECT_EQ(records->at(0).second.attributes, attr::Hidden | attr::Directory);
    EXPECT_EQ(records->at(1).second.size, 1);
    EXPECT_EQ(childNames(*docs), (QStringList{QStringLiteral("Sub"), QStringLiteral("x.txt")}));
    // Another note sees none of it.
    EXPECT_TRUE(store.ListAttachChildren(addNote(), 0).valueOr({1}).isEmpty());

    // Clearing all attributes still leaves the Directory bit, as checked below.
    ASSERT_TRUE(store.SetAttachAttribute(*docs, 0));
    ASSERT_TRUE(store.SetAttachNote(*docs, QStringLiteral("comment ü")));
    auto rec = store.GetAttach(*docs);
    ASSERT_TRUE(rec && *rec);
    EXPECT_EQ((*rec)->attributes, attr::Directory);
    EXPECT_EQ((*rec)->note, QStringLiteral("comment ü"));
    // Top level stored as NULL (older files) is still the top level.
    ASSERT_TRUE(kv::test::database(kb).run("UPDATE ATTACH SET ParentFolder = NULL WHERE ID = ?1", *docs));
    EXPECT_EQ(store.ListAttachChildren(note, 0).valueOr({}), QList<AttachId>{*docs});
    EXPECT_EQ((*store.GetAttach(*docs))->parentFolder, 0);
    // An unknown id gives no record; valueOr maps an error to the same empty result.
    EXPECT_FALSE(store.GetAttach(987654).valueOr(std::nullopt).has_value());
}

TEST_F(AttachStoreTest, ClashLoopProposesFreeNamesAndCancelAttachesNothing) {
    const QString a = writeFile(QStringLiteral("a.txt"), "a");
    // Every clash prompt accepts the proposed name.
    prompt.takeProposal = true;
    ASSERT_TRUE(store.AttachFile(note, 0, a));
    ASSERT_TRUE(store.AttachFile(note, 0, a));
    ASSERT_TRUE(store.AttachFile(note, 0, a));
    // The first attach has no clash, so only the second and third ask.
    ASSERT_EQ(prompt.asked.size(), 2);
    EXPECT_EQ(prompt.asked[0], qMakePair(QStringLiteral("a.txt"), QStringLiteral("a(2).txt")));
    EXPECT_EQ(prompt.asked[1], qMakePair(QStringLiteral("a.txt"), QStringLiteral("a(3).txt")));
    EXPECT_EQ(childNames(0),
              (QStringList{QStringLiteral("a.txt"), QStringLiteral("a(2).txt"), QStringLiteral("a(3).txt")}));

    // A typed name that is taken too brings the prompt back.
    prompt.takeProposal = false;
    prompt.asked.clear();
    // "A(2).TXT" matches "a(2).txt" once case is ignored, so the prompt returns; "b.txt" is free
    // and used.
    prompt.answers = QStringList{QStringLiteral("A(2).TXT"), QStringLiteral("b.txt")};
    ASSERT_TRUE(store.AttachFile(note, 0, a));
    EXPECT_EQ(prompt.asked.size(), 2);
    EXPECT_TRUE(store.AttachNameExists(note, 0, QStringLiteral("B.txt")).valueOr(false));

    // Files and folders share one name space, case folded beyond ASCII.
    prompt.asked.clear();
    // A folder "Über" now takes the name that the file "über" wants, though only non-ASCII letters
    // differ in case.
    ASSERT_TRUE(store.CreateAttachFolder(note, 0, QStringLiteral("Über"), 0));
    const QString lower = writeFile(QStringLiteral("über"), "u");
    // The row count before the attempt shows that a cancelled clash leaves nothing behind.
    const qint64 before = rowCount();
    auto cancelled = store.AttachFile(note, 0, lower);
    // takeProposal is off and the queued answers are used up, so the prompt cancels.
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(cancelled.error().code, Cancelled);
    // "über" has no extension, so the number goes at the end.
    EXPECT_EQ(prompt.asked.value(0), qMakePair(QStringLiteral("über"), QStringLiteral("über(2)")));
    EXPECT_EQ(rowCount(), before);

    prompt.takeProposal = true;
    // Folder creation goes through the same clash prompt and takes "über(2)".
    auto folder = store.CreateAttachFolder(note, 0, QStringLiteral("über"), 0);
    ASSERT_TRUE(folder);
    EXPECT_EQ((*store.GetAttach(*folder))->name, QStringLiteral("über(2)"));
}

// Quote characters, SQL keywords and LIKE wildcards in names must be stored verbatim and matched
// only by exact, case-folded comparison.
TEST_F(AttachStoreTest, NamesWithQuotesAndSqlAreStoredAndFoundLikeAnyOther) {
    const QStringList names{QStringLiteral("x\" OR 1=1 --"), QStringLiteral("'; DROP TABLE ATTACH; --"),
                            QStringLiteral("100% [draft] _x_"), QStringLiteral("a%"),
                            QStringLiteral("SELECT * FROM NODE")};
    for (const QString& name : names) {
        auto id = store.CreateAttachFolder(note, 0, name, 0);
        ASSERT_TRUE(id) << qPrintable(name);
        EXPECT_EQ(store.FindAttachFolder(note, 0, name).valueOr(-1), *id) << qPrintable(name);
    }
    // "a_" would match the stored "a%" if names were compared with LIKE, where "_" matches any one
    // character.
    EXPECT_FALSE(store.AttachNameExists(note, 0, QStringLiteral("a_")).valueOr(true));  // no LIKE patterns
    // "x" is only a prefix of a stored name and must not match.
    EXPECT_FALSE(store.AttachNameExists(note, 0, QStringLiteral("x")).valueOr(true));
    // Every name comes back unchanged.
    EXPECT_EQ(childNames(0), names);
}

TEST_F(AttachStoreTest, ContentBeyondOnePieceLivesInHiddenContinuationRows) {
    // With 1000-byte pieces, 10500 bytes make ten full pieces and one of 500: eleven rows besides
    // the owner.
    store.setPieceBytes(1000);
    const QByteArray bytes = pattern(10500);
    const QString path = writeFile(QStringLiteral("big.dat"), bytes);
    auto id = store.AttachFile(note, 0, path);
    ASSERT_TRUE(id);
    EXPECT_EQ(rowCount(), 12);  // the owner and eleven pieces
    // Continuation rows never appear among the note's children.
    EXPECT_EQ(store.ListAttachChildren(note, 0).valueOr({}), QList<AttachId>{*id});
    EXPECT_EQ(content(*id), bytes);
    EXPECT_EQ((*store.GetAttach(*id))->size, 10500);

    // Field changes, renames and moves keep the pieces with their owner.
    auto folder = store.CreateAttachFolder(note, 0, QStringLiteral("F"), 0);
    ASSERT_TRUE(folder);
    ASSERT_TRUE(store.SetAttachNote(*id, QStringLiteral("c")));
    QString name = QStringLiteral("renamed.dat");
    // RenameAttach takes the name by reference and reports whether it renamed.
    ASSERT_TRUE(store.RenameAttach(note, *id, name).valueOr(false));
    // The moved ids come back in the ImportResult.
    EXPECT_EQ(store.MoveAttachments(note, {*id}, *folder).ids, QList<AttachId>{*id});
    EXPECT_EQ(content(*id), bytes);
    EXPECT_EQ(childNames(*folder), QStringList{QStringLiteral("renamed.dat")});

    // New content of another length: exactly its pieces remain.
    const QByteArray smaller = pattern(2500, 7);
    QBuffer buffer;
    buffer.setData(smaller);
    buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(store.ReplaceAttachData(*id, QStringLiteral("renamed.dat"), buffer));
    EXPECT_EQ(content(*id), smaller);
    EXPECT_EQ((*store.GetAttach(*id))->size, 2500);
    // 2500 bytes at 1000 per piece make 1000, 1000 and 500: three pieces, so eight of the eleven
    // are gone.
    EXPECT_EQ(rowCount(), 2 + 3);  // folder, owner, three pieces

    // Deleting the owner deletes its pieces.
    ASSERT_TRUE(store.DeleteAttachTree(note, *folder).valueOr(false));
    // Deleting the folder removes the file inside it and all of that file's pieces.
    EXPECT_EQ(rowCount(), 0);

    // So does deleting every row of the note.
    ASSERT_TRUE(store.AttachFile(note, 0, path));
    // Every attachment row of the note goes, continuation rows included.
    ASSERT_TRUE(store.DeleteNoteAttachments(note));
    EXPECT_EQ(rowCount(), 0);
}

TEST_F(AttachStoreTest, CancelDiscardsOnlyTheRowBeingWritten) {
    const QString small = writeFile(QStringLiteral("small.txt"), "keep");
    auto kept = store.AttachFile(note, 0, small);
    ASSERT_TRUE(kept);
    // 17 bytes past three whole blocks, so writing takes more than one progress step.
    const QString big = writeFile(QStringLiteral("big.bin"), pattern(3 * kBlockBytes + 17));
    // The cancelling progress is set after the small file is attached, so only the big file's row
    // is hit.
    CancellingProgress progress(1);
    store.setProgress(&progress);

    auto cancelled = store.AttachFile(note, 0, big);
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(cancelled.error().code, Cancelled);
    // The small file's four bytes fit in one piece.
    EXPECT_EQ(rowCount(), 2);  // the kept file and its one piece
    EXPECT_EQ(content(*kept), QByteArray("keep"));

    // A cancelled replacement keeps the old content.
    QFile source(big);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // The replacement is cancelled, but the old content and its size of 4 stay in place.
    EXPECT_EQ(store.ReplaceAttachData(*kept, QStringLiteral("small.txt"), source).error().code, Cancelled);
    EXPECT_EQ(content(*kept), QByteArray("keep"));
    EXPECT_EQ((*store.GetAttach(*kept))->size, 4);

    // A cancelled save to a chosen path leaves no partial file.
    store.setProgress(nullptr);
    QFile again(big);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    ASSERT_TRUE(store.ReplaceAttachData(*kept, QStringLiteral("small.txt"), again));
    store.setProgress(&progress);
    const QString out = dir.file(QStringLiteral("partial.bin"));
    EXPECT_EQ(store.SaveAttachToFile(*kept, out, false).error().code, Cancelled);
    EXPECT_FALSE(QFileInfo::exists(out));
}

// Deleting a folder tree must remove rows from the deepest level up, so a cancel leaves the upper
// ones in place.
TEST_F(AttachStoreTest, DeleteIsDepthFirstAndStopsWhereCancelled) {
    auto top = store.CreateAttachFolder(note, 0, QStringLiteral("Top"), 0);
    auto inner = store.CreateAttachFolder(note, *top, QStringLiteral("Inner"), 0);
    ASSERT_TRUE(top && inner);
    const QString f = writeFile(QStringLiteral("f.txt"), "f");
    ASSERT_TRUE(store.AttachFile(note, *inner, f));
    ASSERT_TRUE(store.AttachFile(note, *top, f));

    // Cancel as soon as the second row is reached: only the first (deepest) one is gone.
    class CancelOnSecondItem : public Progress {
    public:
        void startItem(const QString&) override { ++items; }
        bool isCancelled() const override { return items >= 2; }
        int items = 0;
    } progress;
    store.setProgress(&progress);
    // Stopping on cancel still reports success here.
    ASSERT_TRUE(store.DeleteAttachments(note, {*top}));
    // Six rows existed: two folders and two files with one piece each; only the file in Inner and
    // its piece went.
    EXPECT_EQ(rowCount(), 4);  // two folders, one file and its piece
    // Inner is empty, which shows that the deepest row went first.
    EXPECT_TRUE(store.ListAttachChildren(note, *inner).valueOr({1}).isEmpty());

    store.setProgress(nullptr);
    ASSERT_TRUE(store.DeleteAttachments(note, {*top}));
    EXPECT_EQ(rowCount(), 0);
}

TEST_F(AttachStoreTest, RenameAndMoveFollowTheClashRules) {
    const QString a = writeFile(QStringLiteral("a.txt"), "a");
    const QString b = writeFile(QStringLiteral("b.txt"), "b");
    auto idA = store.AttachFile(note, 0, a);
    auto idB = store.AttachFile(note, 0, b);
    ASSERT_TRUE(idA && idB);

    // The same name, an empty name, only spaces, and only forbidden characters all count as no
    // rename, so the result is false.
    for (const QString& unchanged : {QStringLiteral("a.txt"), QString(), QStringLiteral("   "), QStringLiteral("??")}) {
        QString name = unchanged;
        EXPECT_FALSE(store.RenameAttach(note, *idA, name).valueOr(true)) << qPrintable(unchanged);
    }
    // Spaces are trimmed and forbidden characters removed, and the cleaned name is written back
    // into typed.
    QString typed = QStringLiteral(" c:d?.txt ");
    ASSERT_TRUE(store.RenameAttach(note, *idA, typed).valueOr(false));
    EXPECT_EQ(typed, QStringLiteral("cd.txt"));
    // A change of case alone is no clash with itself, so no prompt is shown.
    QString caseOnly = QStringLiteral("CD.txt");
    ASSERT_TRUE(store.RenameAttach(note, *idA, caseOnly).valueOr(false));
    EXPECT_TRUE(prompt.asked.isEmpty());

    // "B.TXT" clashes with "b.txt" once case is ignored; the proposal keeps the typed case, as in
    // "B(2).TXT".
    QString clash = QStringLiteral("B.TXT");
    EXPECT_FALSE(store.RenameAttach(note, *idA, clash).valueOr(true));  // prompt cancelled
    EXPECT_EQ(prompt.asked.value(0), qMakePair(QStringLiteral("B.TXT"), QStringLiteral("B(2).TXT")));

    // Moving into the folder it is in does nothing and asks nothing.
    prompt.asked.clear();
    // No ids come back because nothing moved.
    EXPECT_TRUE(store.MoveAttachments(note, {*idA}, 0).ids.isEmpty());
    EXPECT_TRUE(prompt.asked.isEmpty());

    // A cancelled clash ends the move; what moved before stays moved.
    auto folder = store.CreateAttachFolder(note, 0, QStringLiteral("F"), 0);
    ASSERT_TRUE(folder);
    ASSERT_TRUE(store.AttachFile(note, *folder, b));
    // idA moves into F, then idB clashes with the b.txt already there, the prompt cancels, and the
    // move stops.
    ImportResult moved = store.MoveAttachments(note, {*idA, *idB}, *folder);
    EXPECT_EQ(moved.ids, QList<AttachId>{*idA});
    EXPECT_EQ(moved.status.error().code, Cancelled);
    EXPECT_EQ(childNames(*folder), (QStringList{QStringLiteral("CD.txt"), QStringLiteral("b.txt")}));
    EXPECT_EQ(childNames(0), (QStringList{QStringLiteral("b.txt"), QStringLiteral("F")}));
}

TEST_F(AttachStoreTest, FilesOf2GiBAndMoreAreRefused) {
    const QString path = dir.file(QStringLiteral("huge.bin"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 1 << 31 bytes is exactly 2 GiB, so the refused size starts at 2^31.
        ASSERT_TRUE(file.resize(qint64(1) << 31));  // sparse: costs no disk
    }
    auto refused = store.AttachFile(note, 0, path);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, TooLarge);
    // errorText turns the TooLarge code into the store's own message text.
    EXPECT_EQ(i18n::errorText(refused.error()), i18n::own(i18n::OwnText::FilesTo2GbOnly));
    EXPECT_EQ(i18n::errorText(refused.error()), QStringLiteral("Only files to 2GB are supported."));
    // Nothing is written when a file is refused.
    EXPECT_EQ(rowCount(), 0);
}

TEST_F(AttachStoreTest, ImportSkipsDotEntriesAndNeverMergesAtTheTop) {
    writeFile(QStringLiteral("tree/a.txt"), "a");
    // Entries whose names start with a dot, both folders and files, are skipped on import.
    writeFile(QStringLiteral("tree/.git/config"), "x");
    writeFile(QStringLiteral("tree/.hidden"), "x");
    writeFile(QStringLiteral("tree/sub/b.txt"), "b");
    const QString single = writeFile(QStringLiteral("single.txt"), "s");
    prompt.takeProposal = true;

    // One id per top-level path: the tree folder, then single.txt.
    ImportResult first = store.ImportPaths(note, 0, {dir.file(QStringLiteral("tree")), single});
    ASSERT_TRUE(first.status) << qPrintable(first.status.error().message);
    ASSERT_EQ(first.ids.size(), 2);
    // The dot entries are absent from the imported folder.
    EXPECT_EQ(childNames(first.ids[0]), (QStringList{QStringLiteral("a.txt"), QStringLiteral("sub")}));

    // The trailing slash names the same folder; the top level never merges, so the clash gives
    // "tree(2)".
    ImportResult second = store.ImportPaths(note, 0, {dir.file(QStringLiteral("tree/"))});
    ASSERT_TRUE(second.status);
    EXPECT_EQ((*store.GetAttach(second.ids.value(0)))->name, QStringLiteral("tree(2)"));

    // Into an existing folder, subfolders of the same name are merged.
    ASSERT_TRUE(store.ImportFolderContents(note, first.ids[0], dir.file(QStringLiteral("tree"))).valueOr(false));
    auto sub = store.FindAttachFolder(note, first.ids[0], QStringLiteral("sub"));
    EXPECT_EQ(childNames(*sub), (QStringList{QStringLiteral("b.txt"), QStringLiteral("b(2).txt")}));
}

TEST_F(AttachStoreTest, DroppedStreamsRenameTheTopComponentOnce) {
    ASSERT_TRUE(store.CreateAttachFolder(note, 0, QStringLiteral("A"), 0));
    // Each call of the returned factory makes a fresh buffer over the same bytes.
    auto stream = [](QByteArray bytes) {
        return [bytes]() -> std::unique_ptr<QIODevice> {
            auto buffer = std::make_unique<QBuffer>();
            buffer->setData(bytes);
            return buffer;
        };
    };
    // Paths use backslashes; each entry gives attributes, an optional stream factory and an
    // optional modified day count. "A\\" is a folder entry, and "nothing.txt" has no stream.
    QList<DroppedFile> drop{{QStringLiteral("A\\"), attr::Directory, {}, {}},
                            {QStringLiteral("A\\x.txt"), 0, stream("x"), {}},
                            {QStringLiteral("A\\B\\y.txt"), 0, stream("yy"), 44000.5},
                            {QStringLiteral("loose.txt"), 0, stream("l"), {}},
                            {QStringLiteral("nothing.txt"), 0, {}, {}}};
    // The one answer renames the top folder A, which clashes with the existing A; the entries
    // below it follow without another prompt.
    prompt.answers = QStringList{QStringLiteral("A2")};
    ImportResult result = store.ImportStreams(note, 0, drop);
    ASSERT_TRUE(result.status) << qPrintable(result.status.error().message);
    EXPECT_EQ(prompt.asked.size(), 1);
    // Two top-level results, A2 and loose.txt; nothing.txt brings no row because it has no stream.
    ASSERT_EQ(result.ids.size(), 2);
    EXPECT_EQ((*store.GetAttach(result.ids[0]))->name, QStringLiteral("A2"));
    EXPECT_EQ(childNames(result.ids[0]), (QStringList{QStringLiteral("x.txt"), QStringLiteral("B")}));
    auto b = store.FindAttachFolder(note, result.ids[0], QStringLiteral("B"));
    auto y = store.ListAttachChildren(note, *b);
    ASSERT_EQ(y->size(), 1);
    EXPECT_EQ(content(y->first()), QByteArray("yy"));
    EXPECT_EQ((*store.GetAttach(y->first()))->size, 2);
    // A given day count is stored exactly as given.
    EXPECT_DOUBLE_EQ((*store.GetAttach(y->first()))->modified, 44000.5);
    EXPECT_EQ(childNames(0), (QStringList{QStringLiteral("A"), QStringLiteral("A2"), QStringLiteral("loose.txt")}));
}

TEST_F(AttachStoreTest, ReadOnlyKnowledgeBaseRefusesChanges) {
    // The ReadOnly info value takes effect only after the knowledge base is closed and opened
    // again.
    ASSERT_TRUE(kb.WriteInfo(QStringLiteral("ReadOnly"), QStringLiteral("-1")));
    ASSERT_TRUE(kb.CloseKnowledgeBase());
    ASSERT_TRUE(kb.OpenKnowledgeBase(dir.file(QStringLiteral("kb.kvr")), {}));
    ASSERT_TRUE(kb.isReadOnly());
    // Any change is refused with the ReadOnlyFile code.
    EXPECT_EQ(store.CreateAttachFolder(note, 0, QStringLiteral("x"), 0).error().code, ReadOnlyFile);
}

TEST_F(AttachStoreTest, CancelledImportKeepsWhatCameBefore) {
    const QStringList paths{writeFile(QStringLiteral("a.txt"), "a"), writeFile(QStringLiteral("b.txt"), "b"),
                            writeFile(QStringLiteral("big.bin"), pattern(2 * kBlockBytes)),
                            writeFile(QStringLiteral("c.txt"), "c")};
    CancellingProgress progress(3);  // a, b, then the first block of big.bin
    store.setProgress(&progress);
    ImportResult result = store.ImportPaths(note, 0, paths);
    EXPECT_EQ(result.status.error().code, Cancelled);
    // Only a and b finished before the cancel.
    EXPECT_EQ(result.ids.size(), 2);
    EXPECT_EQ(childNames(0), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    EXPECT_EQ(rowCount(), 4);  // two files and their pieces; nothing of big.bin
}
