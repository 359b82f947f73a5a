/*
 * Tests for the search index stored in a knowledge base: building it for a new file, noting and
 * catching up on changes, resuming an interrupted build, dropping it on compaction, read-only use,
 * and the plain text taken from notes. Each test starts from a base opened and filled by the
 * SearchBase helpers. It reads the stored index state through readIndexState and searches through
 * hitIds, which gathers every batch of a whole-base automatic search. TearDown calls
 * installSearchIndexing; the change-noting test clears the note text extractor and later calls the
 * same function before indexing works again.
 */
#include "search/SearchFixture.h"

#include "search/IndexBuildJob.h"
#include "search/NoteSearchText.h"
#include "store/Maintenance.h"
#include "store/Progress.h"
#include "store/SearchIndexTables.h"
#include "store/SqliteDatabase.h"
#include "tree/NodeStore.h"

#include <QCoreApplication>
#include <QSignalSpy>

using namespace kv;
using namespace kv::search;

namespace {

class SearchIndexTest : public ::testing::Test, public test::SearchBase {
protected:
    void SetUp() override {
        open();
        fill();
    }
    void TearDown() override { installSearchIndexing(); }

    // A failed read is reported by the EXPECT but does not stop the test, which then compares
    // against a default-constructed IndexState.
    searchindex::IndexState state() {
        auto read = searchindex::readIndexState(test::database(kb));
        EXPECT_TRUE(read.ok());
        return read.valueOr(searchindex::IndexState{});
    }
    // An ASSERT here only returns from this helper, so a failed close or open is recorded and the
    // calling test goes on.
    void reopen(bool readOnly = false) {
        ASSERT_TRUE(kb.CloseKnowledgeBase().ok());
        open();
        if (readOnly)
            ASSERT_TRUE(kb.SetReadOnly(true).ok());
    }
    // Flattens the batches in the order they arrive, so a test comparing the list also checks the
    // order of hits.
    QList<qint64> hitIds(const QString& text) {
        SearchOptions options;
        options.wholeBase = true;
        QList<qint64> ids;
        for (const auto& batch : test::allBatches(kb, SearchMethod::Automatic, text, options, {}))
            for (const SearchHit& hit : batch)
                ids << hit.id;
        return ids;
    }
};

TEST_F(SearchIndexTest, ANewFileIsIndexedAndTheIndexTablesDoNotMakeItForeign) {
    // Filling the new file leaves the index complete, and reopening must not treat the index
    // tables as something foreign to the file.
    EXPECT_TRUE(state().complete);
    reopen();
    EXPECT_TRUE(SearchEngine::indexReady(kb));
    EXPECT_EQ(hitIds(QStringLiteral("alpha")), QList<qint64>{table});
}

TEST_F(SearchIndexTest, ChangesAreNotedAndIndexedBeforeTheIndexAnswers) {
    // A program without the note reader still notes what it changes.
    ASSERT_TRUE(kb.CloseKnowledgeBase().ok());
    searchindex::setNoteTextExtractor(nullptr);
    open();
    // Three changes: a note body, a node title and a new attachment row. Each is expected to leave
    // exactly one pending row, so pendingRows is 3 below.
    test::writeNoteHtml(kb, table, QStringLiteral("<p>omega</p>"));
    ASSERT_TRUE(NodeStore(kb).renameNode(words, QStringLiteral("Renamed")).ok());
    test::addAttachRow(kb, files, 0, 0, QStringLiteral("late.pdf"));
    // The index stays marked complete while changes wait in the pending list; indexReady is still
    // false, so search does not use the index yet.
    EXPECT_TRUE(state().complete);
    EXPECT_EQ(state().pendingRows, 3);
    EXPECT_FALSE(SearchEngine::indexReady(kb));
    // A read-only file with changes not yet indexed is scanned.
    ASSERT_TRUE(kb.SetReadOnly(true).ok());
    EXPECT_FALSE(SearchEngine::indexReady(kb));
    EXPECT_EQ(hitIds(QStringLiteral("omega")), QList<qint64>{table});
    installSearchIndexing();
    ASSERT_TRUE(kb.SetReadOnly(false).ok());
    EXPECT_EQ(state().pendingRows, 3);
    // Once the file is writable again and the extractor is back, indexReady is true even though
    // three rows are still pending. The search on the next line indexes them first, which brings
    // pendingRows to 0.
    EXPECT_TRUE(SearchEngine::indexReady(kb));
    EXPECT_EQ(hitIds(QStringLiteral("omega")), QList<qint64>{table});
    EXPECT_EQ(state().pendingRows, 0);
    // The table note's text was replaced by "omega", so the old word "alpha" must no longer match.
    EXPECT_EQ(hitIds(QStringLiteral("alpha")), QList<qint64>());
    EXPECT_EQ(hitIds(QStringLiteral("renamed")), QList<qint64>{words});
    EXPECT_EQ(hitIds(QStringLiteral("late.pdf")), QList<qint64>{files});
}

TEST_F(SearchIndexTest, AnInterruptedBuildContinues) {
    ASSERT_TRUE(searchindex::resetIndex(test::database(kb)).ok());
    // The first batch of five rows stops at hello + 3, so hello is already indexed and punct is
    // expected to come later.
    auto first = searchindex::indexNextRows(test::database(kb), 5);
    ASSERT_TRUE(first.ok());
    EXPECT_FALSE(first->complete);
    EXPECT_EQ(first->lastId, hello + 3);
    // A row already indexed changes meanwhile; one not yet indexed too.
    test::writeNoteHtml(kb, hello, QStringLiteral("<p>changed early</p>"));
    test::writeNoteHtml(kb, punct, QStringLiteral("<p>changed late</p>"));
    reopen();
    EXPECT_FALSE(state().complete);
    // The partial build and its last id survive closing and reopening the file.
    EXPECT_EQ(state().lastId, first->lastId);
    IndexBuildJob job(kb);
    QSignalSpy finished(&job, &IndexBuildJob::finished);
    ASSERT_TRUE(job.startIfNeeded());
    // Waits up to ten seconds for the background job. Both the early and the late change must be
    // found, so the job has to re-index a row it had already passed.
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(SearchEngine::indexReady(kb));
    EXPECT_EQ(hitIds(QStringLiteral("changed")), (QList<qint64>{hello, punct}));
}

TEST_F(SearchIndexTest, CompactionLeavesTheIndexOutAndTheNextOpenRebuildsIt) {
    Progress progress;
    ASSERT_TRUE(CompactKnowledgeBase(kb, progress).ok());
    ASSERT_TRUE(kb.isOpen());
    // The copy came without the index; opening it made an empty one to be built.
    EXPECT_FALSE(SearchEngine::indexReady(kb));
    EXPECT_EQ(hitIds(QStringLiteral("alpha")), QList<qint64>{table});
    ASSERT_TRUE(rebuildSearchIndex(kb).ok());
    EXPECT_TRUE(SearchEngine::indexReady(kb));
    EXPECT_EQ(hitIds(QStringLiteral("alpha")), QList<qint64>{table});
}

TEST_F(SearchIndexTest, AReadOnlyFileUsesAFinishedIndexAndIsNeverWritten) {
    reopen(true);
    EXPECT_TRUE(SearchEngine::indexReady(kb));
    // A two-word query answered from the finished index while the file is read-only.
    EXPECT_EQ(hitIds(QStringLiteral("gamma word")), QList<qint64>{table});
    EXPECT_EQ(rebuildSearchIndex(kb).error().code, ReadOnlyFile);
    IndexBuildJob job(kb);
    // startIfNeeded returns false, so no build job runs against a read-only file.
    EXPECT_FALSE(job.startIfNeeded());
}

TEST_F(SearchIndexTest, NoteTextIsThePlainBody) {
    auto blob =
        editor::NoteBlobFromFileContent({}, QByteArray("<p>a<b>b</b>c</p><table><tr><td>x</td><td>y</td></tr></table>"),
                                        editor::NoteSourceKind::Html, editor::NewNoteSettings{});
    ASSERT_TRUE(blob.ok());
    const QString text = noteSearchText(*blob);
    // Inline markup adds no break ("a<b>b</b>c" gives "abc"), the paragraph ends with a newline,
    // and table cells are split by newlines. Empty input and a damaged blob both give an empty
    // string.
    EXPECT_TRUE(text.startsWith(QStringLiteral("abc\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("x\ny")));
    EXPECT_EQ(noteSearchText(QByteArray()), QString());
    EXPECT_EQ(noteSearchText(QByteArray("KVNT damaged")), QString());
}

}  // namespace
