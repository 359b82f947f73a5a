/*
 * Tests DirectoryImport, which turns a directory of note files into a branch of the tree. The
 * fixture builds a source tree holding text, Markdown and HTML files, a picture, nested and empty
 * folders, and a link to a folder outside the source. Each import is given a body maker that
 * stores the file's own name as the note body, so stored rows can be matched back to their files.
 * The checks cover where the branch lands and how its siblings are ordered, whether bodies made in
 * batches reach the right notes, and whether a failure, a cancel or a missing directory leave the
 * rows unchanged.
 */
#include "TreeTestSupport.h"

#include "store/Progress.h"
#include "support/StoreAccess.h"
#include "tree/DirectoryImport.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QMutex>

using namespace kv;
using kv::test::childNames;

namespace {

using kv::test::writeTestFile;

class DirectoryImportTest : public test::KnowledgeBaseFixture {
protected:
    void SetUp() override {
        KnowledgeBaseFixture::SetUp();
        // A top-level note that serves as the anchor when the first test imports with
        // Placement::Before.
        existing = note(RootNodeId, QStringLiteral("Existing"));
        source = dir.file(QStringLiteral("Source"));
        writeTestFile(source + QStringLiteral("/b.txt"));
        writeTestFile(source + QStringLiteral("/A.md"));
        writeTestFile(source + QStringLiteral("/page.v2.HTML"));
        writeTestFile(source + QStringLiteral("/picture.png"));  // not a note: skipped
        writeTestFile(source + QStringLiteral("/Sub/deeper/c.txt"));
        QDir().mkpath(source + QStringLiteral("/Empty"));
        // The link below points at this outside folder; the first test's counts of eight nodes and
        // four bodies show that its file is never imported.
        writeTestFile(dir.file(QStringLiteral("outside/secret.txt")));
        QFile::link(dir.file(QStringLiteral("outside")), source + QStringLiteral("/link"));
    }
    qint64 existing = 0;
    QString source;
};

// The body made from each file, as the file's name; the name of a note and its stored body.
Result<std::optional<QByteArray>> bodyNamingTheFile(const QString& path) {
    // Gives the full file name with its extension, for example "page.v2.HTML" for the note named
    // "page.v2".
    return std::optional<QByteArray>(QFileInfo(path).fileName().toUtf8());
}

// Maps each document row's name to its TXT blob, with NULL read as an empty array; a later row
// with the same name replaces an earlier one.
QMap<QString, QByteArray> bodiesByName(KnowledgeBase& kb) {
    QMap<QString, QByteArray> bodies;
    auto stmt = kv::test::database(kb).prepare("SELECT NAME, TXT FROM NODE WHERE TYP = ?1");
    EXPECT_TRUE(stmt.ok());
    stmt->bind(1, int(NodeKind::Document));
    // The loop stops when preparing failed, when the rows run out, or when a step reports an
    // error, because valueOr(false) ends it.
    while (stmt && stmt->step().valueOr(false))
        bodies.insert(stmt->text(0), stmt->isNull(1) ? QByteArray() : stmt->blob(1));
    return bodies;
}

TEST_F(DirectoryImportTest, FoldersAndNoteFilesBecomeABranch) {
    QStringList made;
    // The maker may run on several threads, so appends to made go one at a time under this mutex.
    QMutex lock;
    DirectoryImport import(kb);
    import.setBodyMaker([&](const QString& path) {
        QMutexLocker locked(&lock);
    made << QFileInfo(path).fileName();
    return bodyNamingTheFile(path);
});
auto result = import.run(source, existing, Placement::Before);
ASSERT_TRUE(result.ok()) << qPrintable(result.error().message);
// The picture and the link give no nodes; the four folders and four note files do.
EXPECT_EQ(result->nodeCount, 8);  // Source, Empty, Sub, deeper, A, b, page.v2, c
EXPECT_EQ(childNames(store, RootNodeId), QStringLiteral("Source Existing"));
// Folders come before notes and names compare without regard to case, so "A" precedes "b". Only
// the last extension is dropped, which leaves "page.v2".
EXPECT_EQ(childNames(store, result->topId), QStringLiteral("Empty Sub A b page.v2"));
// Index 1 is Sub, because Empty sorts first among the folders.
const qint64 sub = store.children(result->topId)->at(1).id;
const qint64 deeper = store.children(sub)->at(0).id;
EXPECT_EQ(childNames(store, deeper), QStringLiteral("c"));
made.sort();
EXPECT_EQ(made, (QStringList{QStringLiteral("A.md"), QStringLiteral("b.txt"), QStringLiteral("c.txt"),
                             QStringLiteral("page.v2.HTML")}));
EXPECT_EQ(bodiesByName(kb).value(QStringLiteral("page.v2")), QByteArray("page.v2.HTML"));
EXPECT_EQ(test::treeFault(kb), QString());
}  // namespace

// Bodies are made on several threads in batches; each lands in its own note, and a maker that
// gives nothing leaves the body empty.
TEST_F(DirectoryImportTest, EveryBodyLandsInItsOwnNoteAcrossBatches) {
    // 700 extra notes make the import span several batches.
    for (int i = 0; i < 700; ++i)
        writeTestFile(source + QStringLiteral("/many/n%1.txt").arg(i));
    DirectoryImport import(kb);
    import.setBodyMaker([](const QString& path) -> Result<std::optional<QByteArray>> {
        // An empty optional means no body, so b's TXT is read back as an empty array.
        if (path.endsWith(QLatin1String("/b.txt")))
            return std::optional<QByteArray>();
    return bodyNamingTheFile(path);
});
auto result = import.run(source, RootNodeId, Placement::LastChild);
ASSERT_TRUE(result.ok()) << qPrintable(result.error().message);
const QMap<QString, QByteArray> bodies = bodiesByName(kb);
int matching = 0;
for (auto it = bodies.begin(); it != bodies.end(); ++it)
    matching += it.value() == it.key().toUtf8() + ".txt" ? 1 : 0;
EXPECT_EQ(matching, 700 + 1);  // the many notes and c
EXPECT_EQ(bodies.value(QStringLiteral("b")), QByteArray());
EXPECT_EQ(bodies.value(QStringLiteral("A")), QByteArray("A.md"));
}

TEST_F(DirectoryImportTest, FailureOrCancelLeavesTheFileUnchanged) {
    // With 300 files, the failing file 150 falls inside a batch rather than at its start.
    for (int i = 0; i < 300; ++i)
        writeTestFile(source + QStringLiteral("/many/%1.txt").arg(i));
    const auto before = test::nodeRows(kb);
    {
        // One file in the middle of a batch fails: nothing of the import stays.
        DirectoryImport import(kb);
        import.setBodyMaker([](const QString& path) -> Result<std::optional<QByteArray>> {
            if (path.endsWith(QLatin1String("/many/150.txt")))
                return makeError(Failed, QStringLiteral("disk"));
        return bodyNamingTheFile(path);
    });
    auto result = import.run(source, RootNodeId, Placement::LastChild);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, QStringLiteral("disk"));
}
{
    struct CancelAtOnce : Progress {
        // Reports cancellation before any work, which must give a silent error instead of a
        // message.
        bool isCancelled() const override { return true; }
    } cancel;
    DirectoryImport import(kb);
    import.setBodyMaker(bodyNamingTheFile);
    import.setProgress(cancel);
    auto result = import.run(source, RootNodeId, Placement::LastChild);
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().isSilent());
}
// A source directory that does not exist gives NotFound.
EXPECT_EQ(DirectoryImport(kb).run(dir.file(QStringLiteral("nowhere")), RootNodeId, Placement::LastChild).error().code,
          NotFound);
// Neither failed import nor the missing directory may leave a row behind.
EXPECT_EQ(test::nodeRows(kb), before);
}

}  // namespace

TEST_F(DirectoryImportTest, SiblingsComeInNaturalOrder) {
    // Names are sorted with numbers compared by value and case ignored, folders first: "folder 1",
    // "Folder 2", "Folder 10", then "Note 9", "note 10".
    const QString natural = dir.file(QStringLiteral("Natural"));
    for (const char* name : {"Folder 10/x.txt", "Folder 2/x.txt", "folder 1/x.txt", "note 10.txt", "Note 9.txt"})
        writeTestFile(natural + u'/' + QString::fromLatin1(name));
    DirectoryImport import(kb);
    auto result = import.run(natural, RootNodeId, Placement::LastChild);
    ASSERT_TRUE(result.ok()) << qPrintable(result.error().message);
    EXPECT_EQ(childNames(store, result->topId), QStringLiteral("folder 1 Folder 2 Folder 10 Note 9 note 10"));
}
