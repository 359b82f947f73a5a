// kvrtool export-note, export-html and export-chm on a real file.

#include "exchange/ChmExport.h"
#include "exchange/site/SiteFixture.h"
#include "support/Kvrtool.h"

#include <QFileInfo>

using namespace kv;
using kv::test::kvrtool;

TEST(KvrtoolExports, ExportNoteInEveryFormat) {
    test::SiteFixture f;
    const QString kb = f.path(QStringLiteral("kb.kvr"));
    // The fixture's base is closed first, so each tool run below opens kb.kvr by itself.
    ASSERT_TRUE(f.kb.CloseKnowledgeBase().ok());
    const QString id = QString::number(f.hostile);
    struct Case {
        const char* file;
        // It is compared with startsWith, so a short leading signature such as the RTF header is
        // enough.
        QByteArray start;  // what the file begins with
    };
    const Case cases[] = {
        {"n.html", "<!DOCTYPE"}, {"n.mht", "From: <Kelvora>\r\n"},
        {"n.rtf", "{\\rtf1"},    {"n.txt", "Go anchor note file"},  // the body only
        {"n.rvf", "KVNT"},
    };
    // The arguments differ only in the output name, so the extension alone picks the format of
    // each export.
    for (const Case& c : cases) {
        const QString out = f.path(QString::fromLatin1(c.file));
        const auto run = kvrtool({QStringLiteral("export-note"), kb, id, out});
        EXPECT_EQ(run.exitCode, 0) << c.file << qPrintable(run.err);
        EXPECT_TRUE(test::fileBytes(out).startsWith(c.start)) << c.file;
    }
    // The note's picture lands in a folder named after the output's base name: output n.* gives
    // n.files/<png id>.png.
    EXPECT_TRUE(QFileInfo::exists(f.path(QStringLiteral("n.files/%1.png").arg(f.png))));
    // An extension outside the known formats is refused with exit code 1.
    const auto wrong = kvrtool({QStringLiteral("export-note"), kb, id, f.path(QStringLiteral("n.doc"))});
    EXPECT_EQ(wrong.exitCode, 1);
    // A folder id is refused even with a valid extension, and the error names the reason.
    const auto folder =
        kvrtool({QStringLiteral("export-note"), kb, QString::number(f.folder), f.path(QStringLiteral("f.html"))});
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_TRUE(folder.err.contains(QStringLiteral("not a note")));
}

// Exports only the inner branch as a site under its own title, then the whole base as a help file
// with C and Pascal id maps.
TEST(KvrtoolExports, ExportSiteAndHelpFile) {
    test::SiteFixture f;
    const QString kb = f.path(QStringLiteral("kb.kvr"));
    ASSERT_TRUE(f.kb.CloseKnowledgeBase().ok());
    const auto site = kvrtool({QStringLiteral("export-html"), kb, f.path(QStringLiteral("web/site.html")),
                               QString::number(f.inner), QStringLiteral("--title"), QStringLiteral("Inner only")});
    ASSERT_EQ(site.exitCode, 0) << qPrintable(site.err);
    // Only inner's branch is counted: one page and one attachment.
    EXPECT_EQ(site.out.trimmed(), QStringLiteral("1 pages, 1 attachments"));
    EXPECT_TRUE(test::fileBytes(f.path(QStringLiteral("web/site.html"))).contains("<title>Inner only</title>"));
    EXPECT_TRUE(QFileInfo::exists(f.path(QStringLiteral("web/site.files/%1.html").arg(f.deep))));
    // second lies outside inner, so its page is never written.
    EXPECT_FALSE(QFileInfo::exists(f.path(QStringLiteral("web/site.files/%1.html").arg(f.second))));

    // The help-file half is skipped without chmcmd, after the site checks have already run.
    if (exchange::chmCompilerPath().isEmpty())
        GTEST_SKIP() << "chmcmd is not installed";
    const auto chm =
        kvrtool({QStringLiteral("export-chm"), kb, f.path(QStringLiteral("help.chm")), QStringLiteral("--lcid"),
                 QStringLiteral("0x0407"), QStringLiteral("--c-map"), f.path(QStringLiteral("ids.h")),
                 QStringLiteral("--pascal-map"), f.path(QStringLiteral("HelpIds.pas"))});
    ASSERT_EQ(chm.exitCode, 0) << qPrintable(chm.err);
    EXPECT_TRUE(test::fileBytes(f.path(QStringLiteral("help.chm"))).startsWith("ITSF"));
    // Both placeholders take deep's id, so the line reads "#define HelpID<id> <id>".
    EXPECT_TRUE(test::fileBytes(f.path(QStringLiteral("ids.h")))
                    .contains(QStringLiteral("#define HelpID%1 %1").arg(f.deep).toUtf8()));
    EXPECT_TRUE(test::fileBytes(f.path(QStringLiteral("HelpIds.pas"))).startsWith("unit HelpIds;\r\n"));
    // A locale that is not a number makes the command fail with exit code 1.
    const auto badLocale = kvrtool({QStringLiteral("export-chm"), kb, f.path(QStringLiteral("x.chm")),
                                    QStringLiteral("--lcid"), QStringLiteral("nope")});
    EXPECT_EQ(badLocale.exitCode, 1);
}
