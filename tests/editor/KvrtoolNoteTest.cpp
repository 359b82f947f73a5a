// kvrtool cat and put on a real file.

#include "editor/NoteBody.h"
#include "editor/NotePictures.h"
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

// Creates the file with one note at the top level and returns the note's id.
qint64 createWithNote(KnowledgeBase& kb, const QString& path) {
    OpenPrompts prompts;
    prompts.askNewPassword = [](const QString&) { return std::optional<NewPassword>(NewPassword{}); };
    EXPECT_TRUE(kb.OpenKnowledgeBase(path, prompts).ok());
    EXPECT_TRUE(
        kb.database().run("INSERT INTO NODE (ParentID, Idx, TYP, NAME, DateTime) VALUES (0, 0, 1, 'n', 0)").ok());
    return kb.database().lastInsertId();
}

}  // namespace

TEST(KvrtoolNotes, PutThenCatInEveryForm)
{
    test::TempDir dir;
    const QString kbPath = dir.file(QStringLiteral("kb.kvr"));
    QString id;
    {
        KnowledgeBase kb;
        id = QString::number(createWithNote(kb, kbPath));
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

TEST(KvrtoolNotes, CatHtmlWritesAttachedPicturesBeside) {
    test::TempDir dir;
    const QString kbPath = dir.file(QStringLiteral("kb.kvr"));
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray("picture bytes");
    QString id;
    qint64 picture = 0;
    {
        KnowledgeBase kb;
        id = QString::number(createWithNote(kb, kbPath));
        auto added =
            editor::addPictureAttachment(kb, id.toLongLong(), QStringLiteral("Picture"), QStringLiteral(".png"), png);
        ASSERT_TRUE(added.ok());
        picture = *added;
        const QByteArray html = "<p>See <img src=\"Attach:\\" + QByteArray::number(picture) +
                                ".png\"> and <img src=\"Attach:\\99999.png\"></p>";
        auto blob = editor::NoteBlobFromFileContent({}, html, editor::NoteSourceKind::Html);
        ASSERT_TRUE(blob.ok());
        ASSERT_TRUE(editor::WriteNoteText(kb, id.toLongLong(), *blob).ok());
    }
    const QString folder = dir.file(QStringLiteral("out.files"));
    ToolRun run = kvrtool(
        {QStringLiteral("cat"), kbPath, id, QStringLiteral("--html"), QStringLiteral("--with-pictures"), folder});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    const QString written = folder + QStringLiteral("/%1.png").arg(picture);
    EXPECT_TRUE(run.out.contains(QStringLiteral("src=\"") + written + u'"')) << qPrintable(run.out);
    EXPECT_TRUE(run.out.contains(QStringLiteral("Attach:\\99999.png"))) << "a missing picture keeps its name";
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), png);
    EXPECT_EQ(kvrtool({QStringLiteral("cat"), kbPath, id, QStringLiteral("--with-pictures"), folder}).exitCode, 1)
        << "pictures go with --html";
}
