// kvrtool cat and put on a real file.

#include "editor/NoteText.h"
#include "store/KnowledgeBase.h"
#include "support/Kvrtool.h"
#include "support/TempDir.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace kv;
using kv::test::kvrtool;
using kv::test::ToolRun;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

TEST(KvrtoolNotes, PutThenCatInEveryForm)
{
    test::TempDir dir;
    const QString kbPath = dir.file(QStringLiteral("kb.kvr"));
    QString id;
    {
        KnowledgeBase kb;
        OpenPrompts prompts;
        prompts.askNewPassword = [](const QString&) { return std::optional<NewPassword>(NewPassword{}); };
        ASSERT_TRUE(kb.OpenKnowledgeBase(kbPath, prompts).ok());
        ASSERT_TRUE(kb.database()
                        .run("INSERT INTO NODE (ParentID, Idx, TYP, NAME, DateTime) VALUES (0, 0, 1, 'n', 0)")
                        .ok());
        id = QString::number(kb.database().lastInsertId());
        ASSERT_TRUE(editor::WriteNoteText(kb, id.toLongLong(), "garbage").ok());
        ASSERT_TRUE(kb.database()
                        .run("INSERT INTO NODE (ParentID, Idx, TYP, NAME, DateTime) VALUES (0, 1, 1, 'm', 0)")
                        .ok());
    }
    const QString fresh = QString::number(id.toLongLong() + 1);
    writeFile(dir.file(QStringLiteral("in.md")), "# Heading\n\nSome **bold** words.\n");
    writeFile(dir.file(QStringLiteral("in.html")), "<p>Hello <i>there</i></p>");

    ToolRun damaged = kvrtool({QStringLiteral("put"), kbPath, id, QStringLiteral("--text"), dir.file("in.md")});
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_TRUE(damaged.err.contains(QStringLiteral("The Document was not loaded"))) << qPrintable(damaged.err);
    EXPECT_EQ(kvrtool({QStringLiteral("cat"), kbPath, id}).exitCode, 1);

    ToolRun put = kvrtool({QStringLiteral("put"), kbPath, fresh, QStringLiteral("--markdown"), dir.file("in.md")});
    ASSERT_EQ(put.exitCode, 0) << qPrintable(put.err);
    ToolRun text = kvrtool({QStringLiteral("cat"), kbPath, fresh, QStringLiteral("--text")});
    EXPECT_EQ(text.out.trimmed(), QStringLiteral("Heading\nSome bold words."));
    ToolRun html = kvrtool({QStringLiteral("cat"), kbPath, fresh, QStringLiteral("--html")});
    EXPECT_TRUE(html.out.contains(QStringLiteral("font-weight:700"))) << qPrintable(html.out);

    ASSERT_EQ(kvrtool({QStringLiteral("put"), kbPath, fresh, QStringLiteral("--html"), dir.file("in.html")}).exitCode,
              0);
    EXPECT_EQ(kvrtool({QStringLiteral("cat"), kbPath, fresh}).out.trimmed(), QStringLiteral("Hello there"));

    EXPECT_EQ(kvrtool({QStringLiteral("cat"), kbPath, QStringLiteral("999")}).exitCode, 1);
    EXPECT_NE(kvrtool({QStringLiteral("put"), kbPath, fresh}).exitCode, 0);
    EXPECT_NE(kvrtool({QStringLiteral("put"), kbPath, fresh, QStringLiteral("--text"), dir.file("missing.txt")})
                  .exitCode,
              0);
}
