#include "CherryFixture.h"
#include "tree/TreeTestSupport.h"

#include "exchange/FileImport.h"
#include "exchange/cherry/CherryTreeImport.h"
#include "store/ProgressForm.h"

#include <QWidget>

using namespace kv;

namespace {

class CherryTreeImportUi : public test::KnowledgeBaseFixture {};

// The Import command finds the importer by suffix and lists its filter; its run answers the new
// top nodes and leaves no progress window behind, and a damaged file comes back as an error.
TEST_F(CherryTreeImportUi, TheRegisteredImporterRunsUnderTheProgressWindow) {
    exchange::registerCherryTreeImport();
    for (const char* name : {"a.ctb", "a.CTD", "a.ctz", "a.ctx"})
        EXPECT_NE(exchange::fileImporterFor(QString::fromLatin1(name)), nullptr) << name;
    const exchange::FileImporter* importer = exchange::fileImporterFor(QStringLiteral("x.ctb"));
    ASSERT_NE(importer, nullptr);
    EXPECT_EQ(importer->filter, QStringLiteral("CherryTree (*.ctb *.ctd *.ctz *.ctx)"));

    QWidget window;
    exchange::FileImportJob job;
    job.window = &window;
    job.target = &kb;
    job.path = dir.file(QStringLiteral("rich.ctb"));
    ASSERT_TRUE(test::writeCherryDatabase(job.path, test::richFixture()));
    auto tops = importer->run(job);
    ASSERT_TRUE(tops.ok()) << qPrintable(tops.error().message);
    ASSERT_EQ(tops->size(), 1);
    EXPECT_EQ(store.node(tops->first())->name, QStringLiteral("Top"));
    EXPECT_FALSE(ProgressForm::isShown());

    job.path = dir.file(QStringLiteral("missing.ctd"));
    auto failed = importer->run(job);
    ASSERT_FALSE(failed.ok());
    EXPECT_FALSE(failed.error().isSilent());
    EXPECT_FALSE(ProgressForm::isShown());
}

}  // namespace
