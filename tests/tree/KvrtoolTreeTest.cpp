/*
 * Runs the kvrtool program against a fresh file to check its tree commands: add, rename, move,
 * delete, tree and import-dir. The tree command prints indented text or JSON, optionally starting
 * from one root. Each test starts from a file made by the create command. The ok helper puts the
 * file path after the command word, expects exit code 0 and returns the trimmed standard output,
 * which for add is the new node's id. Refused commands must exit with 1, name the offending value
 * in their error output and leave the printed tree exactly as it was.
 */
#include "store/KnowledgeBase.h"
#include "support/Kvrtool.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <QDateTime>

#include <gtest/gtest.h>

using namespace kv;
using kv::test::kvrtool;
using kv::test::ToolRun;

namespace {

class KvrtoolTree : public ::testing::Test {
protected:
    // Every test needs the file to exist first; a failed create stops the test here.
    void SetUp() override { ASSERT_EQ(kvrtool({QStringLiteral("create"), path}).exitCode, 0); }
    // Runs a command on the file that must succeed; answers its output without the last newline.
    QString ok(QStringList args) {
        // The path becomes the second argument, so {"add", "--folder", "Docs"} runs as add <path>
        // --folder Docs.
        args.insert(1, path);
        ToolRun run = kvrtool(args);
        EXPECT_EQ(run.exitCode, 0) << qPrintable(args.join(QLatin1Char(' '))) << ": " << qPrintable(run.err);
        return run.out.trimmed();
    }
    QString tree() { return ok({QStringLiteral("tree")}); }

    test::TempDir dir;
    QString path = dir.file(QStringLiteral("cli.kvr"));
};

TEST_F(KvrtoolTree, AddRenameMoveDeleteAndPrint) {
    // add prints the new node's id, which later commands use as a target.
    const QString docs = ok({QStringLiteral("add"), QStringLiteral("--folder"), QStringLiteral("Docs")});
    const QString intro = ok(
        {QStringLiteral("add"), QStringLiteral("--note"), QStringLiteral("Intro"), QStringLiteral("--target"), docs});
    // --place first puts First ahead of the earlier Intro; before, with Docs as target, puts Top
    // ahead of Docs at the top level.
    const QString first = ok({QStringLiteral("add"), QStringLiteral("--note"), QStringLiteral("First"),
                              QStringLiteral("--target"), docs, QStringLiteral("--place"), QStringLiteral("first")});
    const QString top = ok({QStringLiteral("add"), QStringLiteral("--note"), QStringLiteral("Top"),
                            QStringLiteral("--target"), docs, QStringLiteral("--place"), QStringLiteral("before")});
    // Each printed line is "<id> <kind> <title>", indented two spaces per level.
    EXPECT_EQ(
        tree(),
        QStringLiteral("%1 note Top\n%2 folder Docs\n  %3 note First\n  %4 note Intro").arg(top, docs, first, intro));

    ok({QStringLiteral("rename"), intro, QStringLiteral("Einführung")});
    // Placing Top after First moves it into Docs at index 1, which leaves Docs as the only
    // top-level node, with the children First, Top and Einführung.
    ok({QStringLiteral("move"), top, QStringLiteral("--target"), first, QStringLiteral("--place"),
        QStringLiteral("after")});
    const QJsonArray json =
        QJsonDocument::fromJson(ok({QStringLiteral("tree"), QStringLiteral("--json")}).toUtf8()).array();
    ASSERT_EQ(json.size(), 1);
    const QJsonObject docsJson = json.at(0).toObject();
    EXPECT_EQ(docsJson.value(QStringLiteral("kind")).toString(), QStringLiteral("folder"));
    const QJsonArray children = docsJson.value(QStringLiteral("children")).toArray();
    ASSERT_EQ(children.size(), 3);
    EXPECT_EQ(children.at(1).toObject().value(QStringLiteral("title")).toString(), QStringLiteral("Top"));
    EXPECT_EQ(children.at(2).toObject().value(QStringLiteral("title")).toString(), QStringLiteral("Einführung"));
    EXPECT_EQ(children.at(2).toObject().value(QStringLiteral("kind")).toString(), QStringLiteral("note"));
    // The JSON id is a number equal to the id printed by add.
    EXPECT_EQ(children.at(2).toObject().value(QStringLiteral("id")).toInteger(), intro.toLongLong());
    // The node's time, local, to the second: made moments ago.
    const QDateTime made =
        QDateTime::fromString(children.at(2).toObject().value(QStringLiteral("time")).toString(), Qt::ISODate);
    ASSERT_TRUE(made.isValid());
    EXPECT_LT(std::abs(made.secsTo(QDateTime::currentDateTime())), 600);

    // --root prints only that node's subtree.
    EXPECT_EQ(ok({QStringLiteral("tree"), QStringLiteral("--root"), top}), QStringLiteral("%1 note Top").arg(top));
    // Several ids can be deleted in one call; First lies inside Docs, and removing Docs empties
    // the tree.
    ok({QStringLiteral("delete"), first, docs});
    EXPECT_EQ(tree(), QString());
}

TEST_F(KvrtoolTree, RefusalsAreClearAndChangeNothing) {
    const QString a = ok({QStringLiteral("add"), QStringLiteral("--folder"), QStringLiteral("A")});
    const QString b =
        ok({QStringLiteral("add"), QStringLiteral("--folder"), QStringLiteral("B"), QStringLiteral("--target"), a});
    const QString before = tree();
    struct Case {
        const char* name;
        QStringList args;
        const char* message;
    };
    // These calls go to kvrtool directly, so each argument list carries the path itself. A
    // 256-character title is one over the 255 limit. In the last case B exists and 999 does not,
    // yet nothing may be deleted.
    const Case cases[] = {
        {"below itself", {QStringLiteral("move"), path, a, QStringLiteral("--target"), b}, "own branch"},
        {"unknown id", {QStringLiteral("rename"), path, QStringLiteral("424242"), QStringLiteral("x")}, "424242"},
        {"unknown target",
         {QStringLiteral("add"), path, QStringLiteral("--note"), QStringLiteral("x"), QStringLiteral("--target"),
          QStringLiteral("777")},
         "777"},
        {"long title", {QStringLiteral("rename"), path, a, QString(256, QLatin1Char('t'))}, "255"},
        {"not an id", {QStringLiteral("delete"), path, QStringLiteral("abc")}, "abc"},
        {"bad place",
         {QStringLiteral("add"), path, QStringLiteral("--note"), QStringLiteral("x"), QStringLiteral("--place"),
          QStringLiteral("inside")},
         "inside"},
        {"delete with one unknown", {QStringLiteral("delete"), path, b, QStringLiteral("999")}, "999"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        ToolRun run = kvrtool(tc.args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(tc.message))) << qPrintable(run.err);
        // A refused command must leave the tree exactly as it was.
        EXPECT_EQ(tree(), before);
    }
}

TEST_F(KvrtoolTree, ImportDirPrintsTheNodesMade) {
    const QString source = dir.file(QStringLiteral("Notes"));
    QDir().mkpath(source + QStringLiteral("/Sub"));
    for (const char* name : {"Notes/one.txt", "Notes/two.md", "Notes/Sub/three.html", "Notes/image.png"})
        QFile(dir.file(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
    // Five nodes result: Notes, Sub, one, two and three. image.png is skipped.
    EXPECT_EQ(ok({QStringLiteral("import-dir"), source}), QStringLiteral("5"));
    const QString listing = tree();
    EXPECT_TRUE(listing.contains(QStringLiteral("folder Notes\n")));
    // Two spaces appear only where a node is nested, which shows that three sits below Sub.
    EXPECT_TRUE(listing.contains(QStringLiteral("  ")));
    EXPECT_TRUE(listing.contains(QStringLiteral("note three")));
    EXPECT_FALSE(listing.contains(QStringLiteral("image")));
}

}  // namespace
