/*
 * Checks the help ID lists written for selected notes. It pins the exact C and Pascal text for a
 * small tree and checks that a note appears once when its folder is selected too. It also checks
 * that awkward titles and file names still yield a header the C compiler accepts and, where fpc is
 * installed, a unit it compiles. The fixture opens an empty knowledge base; `add` appends a node
 * as a last child, and `text` builds the list in memory with unit name "Ids" and title "help".
 */
#include "ExchangeTestSupport.h"

#include "exchange/HelpIdExport.h"

#include <QProcess>
#include <QStandardPaths>

using namespace kv;
using namespace kv::test;

namespace {

class HelpIdExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kb.OpenKnowledgeBase(dir.file(QStringLiteral("help.kvr")), newFilePrompts()).ok());
    }
    qint64 add(qint64 parent, NodeKind kind, const QString& name) {
        return NodeStore(kb).InsertNode(parent, Placement::LastChild, kind, name, 1).valueOr({}).id;
    }
    QByteArray text(const QList<qint64>& selection, HelpIdForm form, const QString& unit = "Ids") {
        auto made = HelpIdText(kb, {selection, form, unit, QStringLiteral("help")});
        EXPECT_TRUE(made.ok());
        return made.valueOr({});
    }

    TempDir dir;
    KnowledgeBase kb;
};

TEST_F(HelpIdExportTest, OneNoteAsCAndTheWholeFileAsPascal) {
    const qint64 folder = add(RootNodeId, NodeKind::Folder, "Chapter");
    const qint64 intro = add(folder, NodeKind::Document, "Intro");
    const qint64 other = add(RootNodeId, NodeKind::Document, QStringLiteral("Äpfel"));
    // Every line of the output ends in CR LF.
    const QByteArray n = "\r\n";
    // For one note in C, four empty lines come first. Then comes the title in a comment and a
    // define named HelpID plus the id, whose value is the id itself.
    EXPECT_EQ(text({intro}, HelpIdForm::C), n + n + n + n + "/* Intro */" + n + "#define HelpID" +
                                                QByteArray::number(intro) + " " + QByteArray::number(intro) + n + n);

    const auto entry = [&](qint64 id, const QByteArray& title) {
        return n + "// " + title + n + "  HelpID" + QByteArray::number(id) + " = " + QByteArray::number(id) + ";" + n;
    };
    // Selecting the root lists every node depth first, starting with id 0 titled "help". Intro,
    // selected a second time, appears only once, and titles stay UTF-8 as with "Äpfel".
    EXPECT_EQ(text({intro, RootNodeId}, HelpIdForm::Pascal),
              "unit Ids;" + n + n + "interface" + n + n + "const" + n + entry(0, "help") + entry(folder, "Chapter") +
                  entry(intro, "Intro") + entry(other, QStringLiteral("Äpfel").toUtf8()) + n + "implementation" + n +
                  n + "end." + n);
    // A folder and its note both selected: the note once, under its folder.
    EXPECT_EQ(text({intro, folder}, HelpIdForm::C).count("HelpID" + QByteArray::number(intro) + " "), 1);
}

TEST_F(HelpIdExportTest, AwkwardTitlesAndFileNamesStillCompile) {
    // These titles hold comment ends, line breaks, backslashes and braces, yet the output must
    // still compile.
    const qint64 folder = add(RootNodeId, NodeKind::Folder, QStringLiteral("ends */ here"));
    add(folder, NodeKind::Document, QStringLiteral("two\nlines\r\nand */ /* more"));
    add(folder, NodeKind::Document, QStringLiteral("back\\slash { (* Ünïcode"));
    // The unit name drops the folder and extension and prefixes the leading digit with an
    // underscore. Spaces, dashes and dots become underscores, so "1st help-ids.v2" becomes
    // "_1st_help_ids_v2".
    EXPECT_EQ(helpIdUnitName(QStringLiteral("/x/1st help-ids.v2.pas")), QStringLiteral("_1st_help_ids_v2"));
    // The suffix is compared case-insensitively, so ".H" still means C.
    EXPECT_EQ(helpIdFormForPath(QStringLiteral("ids.H")), HelpIdForm::C);

    const QString header = dir.file(QStringLiteral("help ids.h"));
    ASSERT_TRUE(ExportHelpIds(kb, {{RootNodeId}, HelpIdForm::C, {}, QStringLiteral("help")}, header).ok());
    // A compiler named cc must be on the path, or the test fails here. With -Werror, any warning
    // in the header counts as a failure.
    const QString cc = QStandardPaths::findExecutable(QStringLiteral("cc"));
    ASSERT_FALSE(cc.isEmpty());
    QProcess compile;
    compile.start(cc, {QStringLiteral("-fsyntax-only"), QStringLiteral("-Werror"), QStringLiteral("-x"),
                       QStringLiteral("c"), header});
    ASSERT_TRUE(compile.waitForFinished(60000));
    EXPECT_EQ(compile.exitCode(), 0) << compile.readAllStandardError().constData();

    const QString fpc = QStandardPaths::findExecutable(QStringLiteral("fpc"));
    if (fpc.isEmpty())
        GTEST_SKIP() << "fpc is not installed";
    // The unit is named after the file; fpc wants a file of the unit's name, so it gets a copy.
    const QString unitFile = dir.file(QStringLiteral("7 help-ids.pas"));
    ASSERT_TRUE(ExportHelpIds(kb, {{RootNodeId}, HelpIdForm::Pascal, {}, QStringLiteral("help")}, unitFile).ok());
    const QString unitName = helpIdUnitName(unitFile);
    const QString named = dir.file(unitName.toLower() + QStringLiteral(".pas"));
    ASSERT_TRUE(QFile::copy(unitFile, named));
    QProcess pascal;
    pascal.setWorkingDirectory(dir.path());
    // -FU puts the compiled unit files in the temporary folder.
    pascal.start(fpc, {QStringLiteral("-FU") + dir.path(), named});
    ASSERT_TRUE(pascal.waitForFinished(60000));
    EXPECT_EQ(pascal.exitCode(), 0) << pascal.readAllStandardOutput().constData();
}

}  // namespace
