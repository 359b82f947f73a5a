// kvrtool attach / attachments / extract / detach, run as the separate program users run.

#include "store/KnowledgeBase.h"
#include "support/Kvrtool.h"
#include "support/StoreAccess.h"
#include "support/TempDir.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

using namespace kv;
using kv::test::kvrtool;
using kv::test::ToolRun;

namespace {

// Creates missing parent folders first. The ASSERT returns only from this helper, so a failed open
// leaves the caller running.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QMap<QString, QByteArray> treeOf(const QString& root) {
    QMap<QString, QByteArray> files;
    // Only files are mapped, and hidden ones are skipped, so an empty folder does not show up in
    // the map.
    QDirIterator it(root, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        files.insert(QDir(root).relativeFilePath(path), file.readAll());
    }
    return files;
}

}  // namespace

TEST(KvrtoolAttachments, FolderTreeRoundTripsByteForByte) {
    test::TempDir dir;
    const QString kvr = dir.file(QStringLiteral("kb.kvr"));
    // The base is created by the tool, then opened directly to insert a note row. The note's id is
    // handed back to the tool as text.
    ASSERT_EQ(kvrtool({QStringLiteral("create"), kvr}).exitCode, 0);
    QString note;
    {
        KnowledgeBase kb;
        ASSERT_TRUE(kb.OpenKnowledgeBase(kvr, {}));
        ASSERT_TRUE(kv::test::database(kb).run("INSERT INTO NODE (ParentID, Idx, TYP, NAME) VALUES (0, 0, 1, 'n')"));
        note = QString::number(kv::test::database(kb).lastInsertId());
        ASSERT_TRUE(kb.CloseKnowledgeBase());
    }
    const QString tree = dir.file(QStringLiteral("in/Project"));
    // 3 * 1024 * 1024 + 5 = 3,145,733 bytes, filled by (i * 7919) >> 3 so the contents vary along
    // the file.
    QByteArray big(3 * 1024 * 1024 + 5, Qt::Uninitialized);
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char((i * 7919) >> 3);
    writeFile(tree + QStringLiteral("/big.bin"), big);
    writeFile(tree + QStringLiteral("/docs/read me.txt"), "hello");
    writeFile(tree + QStringLiteral("/docs/deep/x\"y'z.txt"), "quoted");
    writeFile(tree + QStringLiteral("/empty.txt"), {});
    writeFile(dir.file(QStringLiteral("in/loose.txt")), "loose");

    // The folder and the loose file each yield one id line, hence two ids.
    ToolRun attached = kvrtool({QStringLiteral("attach"), kvr, note, tree, dir.file(QStringLiteral("in/loose.txt"))});
    ASSERT_EQ(attached.exitCode, 0) << qPrintable(attached.err);
    const QStringList ids = attached.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(ids.size(), 2);

    // A clash takes the proposal and says so.
    ToolRun again = kvrtool({QStringLiteral("attach"), kvr, note, dir.file(QStringLiteral("in/loose.txt"))});
    ASSERT_EQ(again.exitCode, 0);
    // loose.txt is already attached to this note, so the second copy is stored under the proposed
    // name loose(2).txt.
    EXPECT_TRUE(again.err.contains(QStringLiteral("loose(2).txt"))) << qPrintable(again.err);

    ToolRun listed = kvrtool({QStringLiteral("attachments"), kvr, note, QStringLiteral("--json")});
    ASSERT_EQ(listed.exitCode, 0) << qPrintable(listed.err);
    const QJsonArray rows = QJsonDocument::fromJson(listed.out.toUtf8()).array();
    // Expected rows in order: the folder Project, loose.txt (5 bytes, "loose"), then loose(2).txt.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0][QStringLiteral("kind")].toString(), QStringLiteral("folder"));
    EXPECT_EQ(rows[0][QStringLiteral("name")].toString(), QStringLiteral("Project"));
    EXPECT_EQ(rows[2][QStringLiteral("name")].toString(), QStringLiteral("loose(2).txt"));
    EXPECT_EQ(rows[1][QStringLiteral("size")].toInteger(), 5);
    ToolRun inFolder = kvrtool({QStringLiteral("attachments"), kvr, note, QStringLiteral("--folder"), ids[0]});
    // Three lines match Project's direct children big.bin, docs and empty.txt, not its four files.
    EXPECT_EQ(inFolder.out.count(QLatin1Char('\n')), 3) << qPrintable(inFolder.out);

    const QString out = dir.file(QStringLiteral("out"));
    ToolRun extracted = kvrtool({QStringLiteral("extract"), kvr, ids[0], out});
    ASSERT_EQ(extracted.exitCode, 0) << qPrintable(extracted.err);
    // Comparing the extracted Project tree with the source checks every path and byte. The time
    // check then shows that modification times come back too.
    EXPECT_EQ(treeOf(out + QStringLiteral("/Project")), treeOf(tree));
    EXPECT_EQ(QFileInfo(out + QStringLiteral("/Project/big.bin")).lastModified(),
              QFileInfo(tree + QStringLiteral("/big.bin")).lastModified());

    // One real and one unknown id: the exit code is 1 and the error names the unknown id. The
    // count below shows the folder was removed all the same.
    ToolRun detached = kvrtool({QStringLiteral("detach"), kvr, ids[0], QStringLiteral("999999")});
    EXPECT_EQ(detached.exitCode, 1);
    EXPECT_TRUE(detached.err.contains(QStringLiteral("999999")));
    {
        KnowledgeBase kb;
        ASSERT_TRUE(kb.OpenKnowledgeBase(kvr, {}));
        // Only the two loose files and their pieces remain: the folder's rows and pieces went with it.
        EXPECT_EQ(kv::test::database(kb).queryInt("SELECT count(*) FROM ATTACH", -1).valueOr(-1), 4);
    }
    // An unknown note id makes attach fail with exit code 1.
    EXPECT_EQ(kvrtool({QStringLiteral("attach"), kvr, QStringLiteral("424242"), tree}).exitCode, 1);
}

// Names are stored as given and written back as given where the platform allows; a listing on
// a terminal shows control and reordering characters as escapes, one line per attachment.
TEST(KvrtoolAttachments, OddNamesRoundTripAndListOneLineEach) {
    test::TempDir dir;
    const QString kvr = dir.file(QStringLiteral("kb.kvr"));
    ASSERT_EQ(kvrtool({QStringLiteral("create"), kvr}).exitCode, 0);
    ASSERT_EQ(kvrtool({QStringLiteral("add"), kvr, QStringLiteral("--note"), QStringLiteral("n")}).exitCode, 0);
    // Three hostile names: a backslash, an embedded newline, and U+202E, which reverses the shown
    // order of what follows.
    const QStringList names{QStringLiteral("back\\slash.txt"), QStringLiteral("two\nlines.txt"),
                            QStringLiteral("evil\u202Etxt.exe")};
    QStringList paths;
    for (const QString& name : names) {
        paths << dir.file(QStringLiteral("in/") + name);
        writeFile(paths.last(), name.toUtf8());
    }
    // Passes 1 as the note id, which the test takes to be the note just added.
    ToolRun attached = kvrtool(QStringList{QStringLiteral("attach"), kvr, QStringLiteral("1")} + paths);
    ASSERT_EQ(attached.exitCode, 0) << qPrintable(attached.err);

    ToolRun listed = kvrtool({QStringLiteral("attachments"), kvr, QStringLiteral("1")});
    ASSERT_EQ(listed.exitCode, 0) << qPrintable(listed.err);
    // Exactly three lines can only come out if the newline in a name was escaped.
    const QStringList lines = listed.out.trimmed().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.size(), 3) << qPrintable(listed.out);
    EXPECT_TRUE(listed.out.contains(QStringLiteral("two\\nlines.txt"))) << qPrintable(listed.out);
    EXPECT_TRUE(listed.out.contains(QStringLiteral("evil\\u{202E}txt.exe"))) << qPrintable(listed.out);
    // The raw U+202E must not reach the output.
    EXPECT_FALSE(listed.out.contains(QChar(0x202E)));

    for (const QString& id : attached.out.trimmed().split(QLatin1Char('\n')))
        ASSERT_EQ(kvrtool({QStringLiteral("extract"), kvr, id, dir.file(QStringLiteral("out"))}).exitCode, 0);
    // Every name, the backslash and newline ones included, must exist as a file under out.
    for (const QString& name : names)
        EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("out/") + name))) << qPrintable(name);
}
