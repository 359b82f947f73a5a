/*
 * Drives the command-line tool end to end: it builds a source file with a folder, a note inside it
 * and a note outside it, then exports the folder branch as an encrypted file. It imports that file
 * into a second file, first with a wrong password and then with the right one, and finally writes
 * a header of help ids. Each step that must succeed goes through run.
 */
#include "support/Kvrtool.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

using kv::test::kvrtool;
using kv::test::ToolRun;

namespace {

// Runs the tool once and returns its trimmed standard output. A non-zero exit fails the test but
// still returns, with the arguments and standard error in the failure message.
QString run(const QStringList& args, const QByteArray& input = {}) {
    const ToolRun done = kvrtool(args, input);
    EXPECT_EQ(done.exitCode, 0) << qPrintable(args.join(u' ')) << ": " << qPrintable(done.err);
    return done.out.trimmed();
}

TEST(KvrtoolExchange, ExportEncryptedImportElsewhereAndWriteTheIds) {
    kv::test::TempDir dir;
    const QString source = dir.file(QStringLiteral("source.kvr"));
    const QString target = dir.file(QStringLiteral("target.kvr"));
    const QString exported = dir.file(QStringLiteral("branch.kvr"));
    run({QStringLiteral("create"), source});
    run({QStringLiteral("create"), target});
    // The add command prints the new node's id, which later calls use as a placement target and as
    // the exported branch.
    const QString docs = run({QStringLiteral("add"), source, QStringLiteral("--folder"), QStringLiteral("Docs")});
    const QString intro = run({QStringLiteral("add"), source, QStringLiteral("--note"), QStringLiteral("Intro"),
                               QStringLiteral("--target"), docs});
    run({QStringLiteral("add"), source, QStringLiteral("--note"), QStringLiteral("Elsewhere")});

    // The new file's password from stdin (the plain source asks none).
    EXPECT_EQ(run({QStringLiteral("export-kvr"), source, exported, docs, QStringLiteral("--cipher"),
                   QStringLiteral("twofish256"), QStringLiteral("--password-stdin")},
                  "secret\n"),
              QStringLiteral("2 nodes, 0 attachment rows"));
    // A wrong password must end with exit code 1 and leave target untouched, so its tree prints
    // nothing.
    const ToolRun wrong =
        kvrtool({QStringLiteral("import-kvr"), target, exported, QStringLiteral("--password-stdin")}, "nope\n");
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("wrong password"))) << qPrintable(wrong.err);
    EXPECT_EQ(run({QStringLiteral("tree"), target}), QString());

    run({QStringLiteral("import-kvr"), target, exported, QStringLiteral("--password-stdin")}, "secret\n");
    const QStringList tree = run({QStringLiteral("tree"), target}).split(u'\n');
    ASSERT_EQ(tree.size(), 2);
    EXPECT_TRUE(tree[0].endsWith(QStringLiteral(" folder Docs")));
    EXPECT_TRUE(tree[1].endsWith(QStringLiteral(" note Intro")));

    const QString header = dir.file(QStringLiteral("ids.h"));
    run({QStringLiteral("export-ids"), source, header, docs});
    QFile file(header);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each id becomes a #define line with a CRLF ending, and the note id fills both the name
    // suffix and the value.
    EXPECT_TRUE(file.readAll().contains(QStringLiteral("#define HelpID%1 %1\r\n").arg(intro).toUtf8()));
}

}  // namespace
