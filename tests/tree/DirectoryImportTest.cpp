#include "TreeTestSupport.h"

#include "store/Progress.h"
#include "tree/DirectoryImport.h"

#include <QDir>
#include <QFile>

using namespace kv;
using kv::test::childNames;

namespace {

void writeFile(const QString& path, const QByteArray& bytes = "text") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class DirectoryImportTest : public test::KnowledgeBaseFixture {
protected:
    void SetUp() override {
        KnowledgeBaseFixture::SetUp();
        existing = note(RootNodeId, QStringLiteral("Existing"));
        source = dir.file(QStringLiteral("Source"));
        writeFile(source + QStringLiteral("/b.txt"));
        writeFile(source + QStringLiteral("/A.md"));
        writeFile(source + QStringLiteral("/page.v2.HTML"));
        writeFile(source + QStringLiteral("/picture.png"));  // not a note: skipped
        writeFile(source + QStringLiteral("/Sub/deeper/c.txt"));
        QDir().mkpath(source + QStringLiteral("/Empty"));
        writeFile(dir.file(QStringLiteral("outside/secret.txt")));
        QFile::link(dir.file(QStringLiteral("outside")), source + QStringLiteral("/link"));
    }
    qint64 existing = 0;
    QString source;
};

TEST_F(DirectoryImportTest, FoldersAndNoteFilesBecomeABranch) {
    QStringList written;
    DirectoryImport import(kb);
    import.setBodyWriter([&](qint64 id, const QString& path) {
        written << QFileInfo(path).fileName();
    EXPECT_EQ(store.node(id)->kind, NodeKind::Document);
    return Status();
});
auto result = import.run(source, existing, Placement::Before);
ASSERT_TRUE(result.ok()) << qPrintable(result.error().message);
EXPECT_EQ(result->nodeCount, 8);  // Source, Empty, Sub, deeper, A, b, page.v2, c
EXPECT_EQ(childNames(store, RootNodeId), QStringLiteral("Source Existing"));
EXPECT_EQ(childNames(store, result->topId), QStringLiteral("Empty Sub A b page.v2"));
const qint64 sub = store.children(result->topId)->at(1).id;
const qint64 deeper = store.children(sub)->at(0).id;
EXPECT_EQ(childNames(store, deeper), QStringLiteral("c"));
written.sort();
EXPECT_EQ(written, (QStringList{QStringLiteral("A.md"), QStringLiteral("b.txt"), QStringLiteral("c.txt"),
                                QStringLiteral("page.v2.HTML")}));
EXPECT_EQ(test::treeFault(kb), QString());
}  // namespace

TEST_F(DirectoryImportTest, FailureOrCancelLeavesTheFileUnchanged) {
    const auto before = test::nodeRows(kb);
    {
        DirectoryImport import(kb);
        import.setBodyWriter([](qint64, const QString&) { return Status(makeError(Failed, QStringLiteral("disk")));
    });
    auto result = import.run(source, RootNodeId, Placement::LastChild);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, QStringLiteral("disk"));
}
{
    for (int i = 0; i < 300; ++i)
        writeFile(source + QStringLiteral("/many/%1.txt").arg(i));
    struct CancelAtOnce : Progress {
        bool isCancelled() const override { return true; }
    } cancel;
    DirectoryImport import(kb);
    import.setProgress(cancel);
    auto result = import.run(source, RootNodeId, Placement::LastChild);
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().isSilent());
}
EXPECT_EQ(DirectoryImport(kb).run(dir.file(QStringLiteral("nowhere")), RootNodeId, Placement::LastChild).error().code,
          NotFound);
EXPECT_EQ(test::nodeRows(kb), before);
}

}  // namespace

TEST_F(DirectoryImportTest, SiblingsComeInNaturalOrder) {
    const QString natural = dir.file(QStringLiteral("Natural"));
    for (const char* name : {"Folder 10/x.txt", "Folder 2/x.txt", "folder 1/x.txt", "note 10.txt", "Note 9.txt"})
        writeFile(natural + u'/' + QString::fromLatin1(name));
    DirectoryImport import(kb);
    auto result = import.run(natural, RootNodeId, Placement::LastChild);
    ASSERT_TRUE(result.ok()) << qPrintable(result.error().message);
    EXPECT_EQ(childNames(store, result->topId), QStringLiteral("folder 1 Folder 2 Folder 10 Note 9 note 10"));
}
