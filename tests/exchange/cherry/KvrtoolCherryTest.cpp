/*
 * Drives the kvrtool command line from start to finish on a CherryTree import. A fresh knowledge
 * base is created, one note is added, and the fixture database is imported in front of that note;
 * the tree listing is then checked line by line. A bad placement and a truncated XML file must
 * each fail with a non-zero exit and leave the listing unchanged.
 */
#include "CherryFixture.h"
#include "support/Kvrtool.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

using kv::test::kvrtool;

namespace {

// import-ctb puts the tree at the placement and prints the nodes made; a bad placement or a
// damaged file fails with a message and a non-zero exit.
TEST(KvrtoolCherry, ImportCtbAtAPlacement) {
    kv::test::TempDir dir;
    const QString kvr = dir.file(QStringLiteral("cli.kvr"));
    const QString ctb = dir.file(QStringLiteral("rich.ctb"));
    ASSERT_TRUE(kv::test::writeCherryDatabase(ctb, kv::test::richFixture()));
    ASSERT_EQ(kvrtool({QStringLiteral("create"), kvr}).exitCode, 0);
    const auto added = kvrtool({QStringLiteral("add"), kvr, QStringLiteral("--note"), QStringLiteral("Last")});
    ASSERT_EQ(added.exitCode, 0);

    // The add command's trimmed output is the new note's id, passed to --target, so the imported
    // tree lands just before the note named Last.
    const auto imported = kvrtool({QStringLiteral("import-ctb"), kvr, ctb, QStringLiteral("--target"),
                                   added.out.trimmed(), QStringLiteral("--place"), QStringLiteral("before")});
    ASSERT_EQ(imported.exitCode, 0) << qPrintable(imported.err);
    // The import prints how many nodes it made, and the rich fixture yields 4.
    EXPECT_EQ(imported.out.trimmed(), QStringLiteral("4"));
    const QString tree = kvrtool({QStringLiteral("tree"), kvr}).out;
    const QStringList lines = tree.trimmed().split(QLatin1Char('\n'));
    // Four imported nodes plus Last make five listing lines; the third line is not checked here.
    ASSERT_EQ(lines.size(), 5) << qPrintable(tree);
    EXPECT_TRUE(lines.at(0).endsWith(QStringLiteral("folder Top")));
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral("note Top")));
    EXPECT_TRUE(lines.at(3).endsWith(QStringLiteral("note Code")));
    EXPECT_TRUE(lines.at(4).endsWith(QStringLiteral("note Last")));

    // inside is not an accepted value for --place, and the error text must name the option that
    // was wrong.
    const auto badPlace =
        kvrtool({QStringLiteral("import-ctb"), kvr, ctb, QStringLiteral("--place"), QStringLiteral("inside")});
    EXPECT_NE(badPlace.exitCode, 0);
    EXPECT_TRUE(badPlace.err.contains(QStringLiteral("--place")));
    QFile damaged(dir.file(QStringLiteral("bad.ctd")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The XML stops inside the first node's start tag, so the reader meets a truncated file rather
    // than a missing one.
    damaged.write("<?xml version=\"1.0\"?><cherrytree><node name=\"x\"");
    damaged.close();
    const auto failed = kvrtool({QStringLiteral("import-ctb"), kvr, damaged.fileName()});
    EXPECT_NE(failed.exitCode, 0);
    EXPECT_TRUE(failed.err.contains(QStringLiteral("damaged"))) << qPrintable(failed.err);
    // Comparing the whole listing with the one taken after the good import shows that neither
    // failed run changed the tree.
    EXPECT_EQ(kvrtool({QStringLiteral("tree"), kvr}).out, tree);
}

}  // namespace
