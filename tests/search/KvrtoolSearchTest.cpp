/*
 * Runs the kvrtool command-line program as a separate process against a base built by the shared
 * search fixture, and checks its search output, options and exit codes. SetUp fills the base and
 * then closes it, so each kvrtool call opens the file on its own. The reindex test reopens the
 * same file through the fixture's kb object between tool runs, and closes it again before the next
 * run.
 */
#include "search/SearchFixture.h"

#include "support/Kvrtool.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace kv;
using kv::test::kvrtool;

namespace {

class KvrtoolSearchTest : public ::testing::Test, public test::SearchBase {
protected:
    // The base is filled through kb, its path is read while it is still open, and then it is
    // closed so that the separate kvrtool process can open the file.
    void SetUp() override {
        open();
        fill();
        path = kb.path();
        ASSERT_TRUE(kb.CloseKnowledgeBase().ok());
    }
    QString path;
};

TEST_F(KvrtoolSearchTest, PrintsIdKindTitleAndWhereItMatched) {
    const auto all = kvrtool({QStringLiteral("search"), path, QStringLiteral("word")});
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    // Each line holds the id, kind, title and place of the match, separated by tabs. "Files" is
    // found only through its attachment "budget word.xlsx", so its place is "attachment".
    EXPECT_EQ(all.out, QStringLiteral("%1\tfolder\tProjects word\ttitle\n%2\tnote\tTable note\ttext\n"
                                      "%3\tnote\tWordPlay\ttitle\n%4\tnote\tFiles\tattachment\n")
                           .arg(projects)
                           .arg(table)
                           .arg(words)
                           .arg(files));
    // Only the named places, case and whole words, within branches, and at most N hits.
    EXPECT_EQ(kvrtool({QStringLiteral("search"), path, QStringLiteral("word"), QStringLiteral("--texts"),
                       QStringLiteral("--words"), QStringLiteral("--case")})
                  .out,
              QStringLiteral("%1\tnote\tTable note\ttext\n").arg(table));
    // All twelve "Many" notes under Inner hold "common", so --limit 12 prints exactly twelve
    // lines.
    EXPECT_EQ(kvrtool({QStringLiteral("search"), path, QStringLiteral("common"), QStringLiteral("--root"),
                       QString::number(inner), QStringLiteral("--limit"), QStringLiteral("12")})
                  .out.count(u'\n'),
              12);
    // "Files" has no children, and neither its text nor its attachment names contain "common", so
    // a search rooted there prints nothing.
    EXPECT_EQ(kvrtool({QStringLiteral("search"), path, QStringLiteral("common"), QStringLiteral("--root"),
                       QString::number(files)})
                  .out,
              QString());
    // "café" also occurs in the note's text as "CAFÉ". With --limit 1 the single hit left is the
    // one that matched by title.
    const auto json = kvrtool({QStringLiteral("search"), path, QStringLiteral("café"), QStringLiteral("--json"),
                               QStringLiteral("--limit"), QStringLiteral("1")});
    const QJsonArray hits = QJsonDocument::fromJson(json.out.toUtf8()).array();
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].toObject().value(QStringLiteral("title")).toString(), QStringLiteral("Café"));
    EXPECT_EQ(hits[0].toObject().value(QStringLiteral("match")).toString(), QStringLiteral("title"));

    // A limit that is not a number and a query of only spaces both end with exit code 1.
    EXPECT_EQ(kvrtool({QStringLiteral("search"), path, QStringLiteral("x"), QStringLiteral("--limit"),
                       QStringLiteral("many")})
                  .exitCode,
              1);
    EXPECT_EQ(kvrtool({QStringLiteral("search"), path, QStringLiteral("  ")}).exitCode, 1);
}

// The first reindex must succeed and leave the index ready. After the base is marked read-only and
// closed, a second reindex must fail with exit code 1.
TEST_F(KvrtoolSearchTest, ReindexBuildsTheIndexAgain) {
    ASSERT_EQ(kvrtool({QStringLiteral("reindex"), path}).exitCode, 0);
    ASSERT_TRUE(kb.OpenKnowledgeBase(path, {}).ok());
    EXPECT_TRUE(search::SearchEngine::indexReady(kb));
    ASSERT_TRUE(kb.SetReadOnly(true).ok());
    ASSERT_TRUE(kb.CloseKnowledgeBase().ok());
    const auto refused = kvrtool({QStringLiteral("reindex"), path});
    EXPECT_EQ(refused.exitCode, 1);
    // A read-only file is searched without a byte written.
    EXPECT_EQ(kvrtool({QStringLiteral("search"), path, QStringLiteral("alpha")}).out,
              QStringLiteral("%1\tnote\tTable note\ttext\n").arg(table));
}

}  // namespace
