// The help-file export compiled by chmcmd and read back with chmlib: every topic, the contents
// and the context map are in the file; the temporary folder is gone afterwards. The project texts
// are checked without the compiler.

#include "exchange/ChmExport.h"
#include "exchange/ChmProject.h"
#include "exchange/site/SiteFixture.h"
#include "store/Progress.h"

#include <QDir>
#include <QSet>
#include <QtEndian>

extern "C" {
#include <chm_lib.h>
}

using namespace kv;
using namespace kv::exchange;

namespace {

// An object of a compiled help file, or nullopt when it has none of that path.
std::optional<QByteArray> chmObject(chmFile* chm, const char* path) {
    chmUnitInfo unit{};
    if (chm_resolve_object(chm, path, &unit) != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    QByteArray bytes(qsizetype(unit.length), '\0');
    const LONGINT64 read =
        chm_retrieve_object(chm, &unit, reinterpret_cast<unsigned char*>(bytes.data()), 0, LONGINT64(unit.length));
    bytes.truncate(qsizetype(qMax<LONGINT64>(read, 0)));
    return bytes;
}

}  // namespace

TEST(ChmProject, ProjectContentsAndMaps) {
    ChmProject project(QStringLiteral("Help"), 0x0419);
    project.addRootFolder();
    project.addFolder(3, QStringLiteral("A <b> & \"c\""));
    project.addTopic(7, QStringLiteral("Заметка */"));
    project.closeFolder();
    project.closeFolder();
    project.addFile(QStringLiteral("Blank.html"));
    const QByteArray hhp = project.projectFile();
    EXPECT_TRUE(hhp.startsWith("[OPTIONS]\r\nDBCS=Yes\r\nAuto Index=Yes\r\n"));
    EXPECT_TRUE(hhp.contains("\r\nLanguage=0x0419\r\n"));
    EXPECT_TRUE(
        hhp.contains("[FILES]\r\n3.html\r\n7.html\r\nBlank.html\r\n\r\n[ALIAS]\r\nID0=Blank.html\r\nID3=3.html\r\n"
                     "ID7=7.html\r\n\r\n[MAP]\r\n#define ID0 0\r\n#define ID3 3\r\n#define ID7 7\r\n\r\n"));
    const QByteArray hhc = project.contentsFile();
    EXPECT_TRUE(hhc.contains("<param name=\"Name\" value=\"A &lt;b&gt; &amp; &quot;c&quot;\">"));
    // The contents are in the locale's code page: Cyrillic in windows-1251.
    EXPECT_TRUE(hhc.contains(encodeForCodePage(QStringLiteral("Заметка"), 1251)));
    EXPECT_TRUE(hhc.endsWith("</UL>\r\n</UL>\r\n</UL>\r\n</BODY></HTML>\r\n"));
    EXPECT_EQ(project.cMap(), QByteArray("\r\n\r\n\r\n\r\n/*  */\r\n#define ID0 0\r\n\r\n/* Заметка * / */\r\n"
                                         "#define HelpID7 7\r\n"));
    EXPECT_EQ(pascalUnitFile(QStringLiteral("ids"), project.pascalLines()),
              QByteArray("unit ids;\r\n\r\ninterface\r\n\r\nconst\r\n\r\n// \r\n  ID0 = 0;\r\n\r\n// Заметка * /\r\n"
                         "  HelpID7 = 7;\r\nimplementation\r\n\r\nend.\r\n"));
    const QByteArray page =
        pageInCodePage(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><meta charset=\"utf-8\" />") +
                           QStringLiteral("я").toUtf8(),
                       1251);
    EXPECT_EQ(page,
              QByteArray("<?xml version=\"1.0\" encoding=\"windows-1251\"?><meta charset=\"windows-1251\" />\xff"));
}

TEST(ChmExport, CompiledFileHoldsEveryTopicAndTheContextMap) {
    if (chmCompilerPath().isEmpty())
        GTEST_SKIP() << "chmcmd is not installed";
    test::SiteFixture f;
    // The run's temporary folder goes into a folder of the test's own, which must be empty after.
    const QString temp = f.path(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(temp));
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.toLocal8Bit());
    ChmRequest request;
    request.targetPath = f.path(QStringLiteral("Help.chm"));
    request.title = QStringLiteral("Help");
    request.exportList = {RootNodeId};
    auto report = exportChm(f.kb, request, noProgress());
    qputenv("TMPDIR", oldTemp);
    ASSERT_TRUE(report.ok()) << qPrintable(report.error().message);
    EXPECT_EQ(report->topics, 3);
    EXPECT_TRUE(QDir(temp).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));

    chmFile* chm = chm_open(request.targetPath.toLocal8Bit().constData());
    ASSERT_NE(chm, nullptr);
    for (qint64 id : {f.hostile, f.deep, f.second}) {
        const auto page = chmObject(chm, QStringLiteral("/%1.html").arg(id).toLatin1().constData());
        ASSERT_TRUE(page.has_value()) << id;
        EXPECT_TRUE(page->contains("<body")) << id;
    }
    EXPECT_TRUE(chmObject(chm, QStringLiteral("/attachments/%1.pdf").arg(f.pdf).toLatin1().constData()).has_value());
    const auto contents = chmObject(chm, "/Project.hhc");
    ASSERT_TRUE(contents.has_value());
    EXPECT_TRUE(contents->contains("value=\"&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;\""));
    EXPECT_FALSE(contents->contains("<script>"));
    // The context map: a byte count, then (context number, string offset) pairs. chmcmd keeps no
    // context 0 (the root's), which no program can ask for anyway.
    const auto map = chmObject(chm, "/#IVB");
    ASSERT_TRUE(map.has_value());
    QSet<quint32> contexts;
    for (qsizetype at = 4; at + 8 <= map->size(); at += 8)
        contexts.insert(qFromLittleEndian<quint32>(map->constData() + at));
    EXPECT_EQ(contexts, (QSet<quint32>{quint32(f.folder), quint32(f.hostile), quint32(f.inner), quint32(f.deep),
                                       quint32(f.second)}));
    chm_close(chm);
}
