/*
 * Runs the command-line tool through the shared support helper to check creating files, the info
 * report as text and JSON, and get-info and set-info with case-insensitive names and the ReadOnly
 * entry. It also checks the exit-code and one-line error conventions, and that a FocusID set from
 * the command line survives later tool runs. A KnowledgeBase in this process holds a file open
 * where a busy file is needed.
 */
#include "store/KnowledgeBase.h"
#include "support/FileBytes.h"
#include "support/Kvrtool.h"
#include "support/NewFilePrompts.h"
#include "support/TempDir.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

using namespace kv;
using kv::test::kvrtool;
using kv::test::readAll;
using kv::test::ToolRun;
using kv::test::writeAll;

namespace {}  // namespace

// A second create on an existing path fails with exit 1 and names the path. The defaults toInt(-1)
// and toBool(true) make a missing JSON key fail the checks instead of passing as 0 or false.
TEST(Kvrtool, CreateInfoAndInfoValues) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("kb.kvr"));
    ToolRun created = kvrtool({QStringLiteral("create"), path});
    ASSERT_EQ(created.exitCode, 0) << qPrintable(created.err);

    ToolRun again = kvrtool({QStringLiteral("create"), path});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(path));

    ToolRun info = kvrtool({QStringLiteral("info"), path, QStringLiteral("--json")});
    ASSERT_EQ(info.exitCode, 0) << qPrintable(info.err);
    const QJsonObject json = QJsonDocument::fromJson(info.out.toUtf8()).object();
    EXPECT_EQ(json.value(QStringLiteral("nodes")).toInt(-1), 0);
    EXPECT_EQ(json.value(QStringLiteral("documents")).toInt(-1), 0);
    EXPECT_EQ(json.value(QStringLiteral("attachments")).toInt(-1), 0);
    EXPECT_FALSE(json.value(QStringLiteral("readOnly")).toBool(true));
    EXPECT_FALSE(json.value(QStringLiteral("encrypted")).toBool(true));
    EXPECT_TRUE(json.value(QStringLiteral("cipher")).isNull());
    EXPECT_GT(json.value(QStringLiteral("size")).toInteger(), 0);
    EXPECT_TRUE(json.value(QStringLiteral("sizeText")).toString().endsWith(QStringLiteral("KB")));

    // A non-ASCII value comes back unchanged, and is found by the name in upper case.
    ASSERT_EQ(
        kvrtool({QStringLiteral("set-info"), path, QStringLiteral("Greeting"), QStringLiteral("h\u00e9llo")}).exitCode,
        0);
    ToolRun value = kvrtool({QStringLiteral("get-info"), path, QStringLiteral("GREETING")});
    EXPECT_EQ(value.exitCode, 0);
    EXPECT_EQ(value.out, QStringLiteral("h\u00e9llo\n"));

    // -1 is how boolText writes true, so this turns the ReadOnly entry on. From then on set-info
    // is refused.
    ASSERT_EQ(kvrtool({QStringLiteral("set-info"), path, QStringLiteral("ReadOnly"), QStringLiteral("-1")}).exitCode,
              0);
    ToolRun readOnlyInfo = kvrtool({QStringLiteral("info"), path});
    EXPECT_TRUE(readOnlyInfo.out.contains(QStringLiteral("read-only:   yes")));
    ToolRun refused = kvrtool({QStringLiteral("set-info"), path, QStringLiteral("Greeting"), QStringLiteral("x")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("read-only")));
}

// Failures on a file exit 1 and usage errors exit 2. Exit-1 messages fit on one line, stdout stays
// empty, missing paths are not created and the text file is unchanged.
TEST(Kvrtool, FailuresAreOneLineAndChangeNothing) {
    test::TempDir dir;
    const QString missing = dir.file(QStringLiteral("missing.kvr"));
    const QString text = dir.file(QStringLiteral("text.kvr"));
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("not a knowledge base\n").repeated(100));
    }
    const QString held = dir.file(QStringLiteral("held.kvr"));
    // holder keeps held.kvr open through every case, so the tool finds it in use.
    KnowledgeBase holder;
    const OpenPrompts prompts = test::newFilePrompts();
    ASSERT_TRUE(holder.OpenKnowledgeBase(held, prompts).ok());

    const struct {
        QStringList args;
        int exitCode;
        QString mention;
    } cases[] = {
        {{QStringLiteral("info"), missing}, 1, QStringLiteral("no such file")},
        {{QStringLiteral("info"), text}, 1, QStringLiteral("not a knowledge base")},
        {{QStringLiteral("info"), held}, 1, QStringLiteral("open in Kelvora")},
        {{QStringLiteral("set-info"), held, QStringLiteral("A"), QStringLiteral("b")},
         1,
         QStringLiteral("open in Kelvora")},
        {{QStringLiteral("info")}, 2, QStringLiteral("usage")},
        {{QStringLiteral("info"), text, QStringLiteral("--bogus")}, 2, QStringLiteral("--bogus")},
        {{QStringLiteral("frobnicate")}, 2, QStringLiteral("unknown command")},
        {{QStringLiteral("create"), dir.file(QStringLiteral("c.kvr")), QStringLiteral("--cipher"),
          QStringLiteral("rot13")},
         1,
         QStringLiteral("rot13")},
    };
    const QByteArray textBefore = readAll(text);
    for (const auto& c : cases) {
        ToolRun run = kvrtool(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << qPrintable(c.args.join(u' '));
        EXPECT_TRUE(run.err.contains(c.mention)) << qPrintable(run.err);
        if (c.exitCode == 1) {
            // trimmed drops the final newline, so any newline left means a second line.
            EXPECT_EQ(run.err.trimmed().count(u'\n'), 0) << qPrintable(run.err);
        }
        EXPECT_TRUE(run.out.isEmpty());
    }
    // Neither info on a missing path nor create with an unknown cipher leaves a file behind.
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("c.kvr"))));
    EXPECT_EQ(readAll(text), textBefore);
}

TEST(Kvrtool, LeavesTheStoredFocusAlone) {
    // The program restores the focused note from FocusID; a tool that shows no tree must not
    // wipe it when it closes the file.
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("kb.kvr"));
    ASSERT_EQ(kvrtool({QStringLiteral("create"), path}).exitCode, 0);
    ASSERT_EQ(kvrtool({QStringLiteral("set-info"), path, QStringLiteral("FocusID"), QStringLiteral("3")}).exitCode, 0);
    // Reading twice checks that the first read's close did not clear FocusID.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(kvrtool({QStringLiteral("get-info"), path, QStringLiteral("FocusID")}).out.trimmed(),
                  QStringLiteral("3"));
    // Adding a note changes the file, yet FocusID keeps its value.
    ASSERT_EQ(kvrtool({QStringLiteral("add"), path, QStringLiteral("--note"), QStringLiteral("n")}).exitCode, 0);
    EXPECT_EQ(kvrtool({QStringLiteral("get-info"), path, QStringLiteral("FocusID")}).out.trimmed(),
              QStringLiteral("3"));
}
