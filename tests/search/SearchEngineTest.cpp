/*
 * Checks that SearchEngine gives the same batches whether it answers from its index (Automatic) or
 * scans the base (Scan), and checks the rules for batches. expectSameAsScan runs a table of
 * queries and scopes through both methods, once on a fresh base and once after many kinds of
 * edits. The other tests check which hits are found, batches of ten with hasMore, an empty last
 * batch when there are exactly ten hits, resuming after a cancel, and the order of a selected
 * scope. SetUp builds the base from the fixture and requires the index to be ready before any test
 * runs.
 */
#include "search/SearchFixture.h"

#include "store/SqliteDatabase.h"

using namespace kv;
using namespace kv::search;
using kv::test::allBatches;

namespace {

class SearchEngineTest : public ::testing::Test, public test::SearchBase {
protected:
    void SetUp() override {
        open();
        fill();
        ASSERT_TRUE(SearchEngine::indexReady(kb));
    }

    // Flattens every batch into hit titles in order. The default selection {0} is the root item,
    // which searches the whole tree, as SelectedScopeOrderAndRoot shows.
    QStringList titlesOf(const QString& text, SearchOptions options, const QList<qint64>& selected = {0}) {
        QStringList titles;
        for (const auto& batch : allBatches(kb, SearchMethod::Automatic, text, options, selected))
            for (const SearchHit& hit : batch)
                titles << hit.title;
        return titles;
    }

    // The index and the scan give the same batches for every query and option of the table.
    void expectSameAsScan(const char* where) {
        // One query text together with its case-sensitive and whole-word flags.
        struct Query {
            const char* text;
            bool caseSensitive, wholeWords;
        };
        // The texts cross formatting and word boundaries, and cover accents, ß against "ss", CJK,
        // emoji, punctuation, an embedded newline, one- and two-letter texts, file names and
        // attachment names.
        const Query queries[] = {{"word", false, false},        {"word", false, true},
                                 {"Word", true, false},         {"WORD", true, true},
                                 {"lo Wor", false, false},      {"alpha", false, false},
                                 {"alphabeta", false, false},   {"gamma word", false, true},
                                 {"café", false, false},        {"CAFÉ", true, false},
                                 {"strasse", false, false},     {"straße", false, false},
                                 {"RÉSUMÉ", false, true},       {"日本語", false, false},
                                 {"テキスト", false, true},     {"😀 e", false, false},
                                 {"C++", false, false},         {"C++", false, true},
                                 {".NET!", false, false},       {"\"quoted\"", false, false},
                                 {"a*b", false, false},         {"{braces}", false, false},
                                 {"w", false, false},           {"wo", false, true},
                                 {"Wo", true, false},           {"日本", false, false},
                                 {"pdf", false, false},         {"budget", false, true},
                                 {"Deeper", false, false},      {"gamma.txt", false, false},
                                 {"common text", false, false}, {"number 1", false, true},
                                 {" again", false, false},      {"line\nsecond", false, false},
                                 {"never", false, false},       {"zzz", false, false}};
        // When whole is true the selected list is ignored. The later rows select the root, two
        // branches, or one folder with titles switched off.
        struct Scope {
            bool titles, texts, attachments, whole;
            QList<qint64> selected;
        };
        const Scope scopes[] = {{true, true, true, true, {}},          {true, false, false, true, {}},
                                {false, true, false, true, {}},        {false, false, true, true, {}},
                                {true, true, true, false, {0}},        {true, true, true, false, {inner, files}},
                                {false, true, true, false, {projects}}};
        // Counts the runs in which the Automatic engine reported usesIndex(). 36 queries times 7
        // scopes gives 252 runs, so more than 150 means the index served about three fifths of
        // them or more.
        int indexed = 0;
        for (const Query& query : queries) {
            for (const Scope& scope : scopes) {
                SearchOptions options;
                options.titles = scope.titles;
                options.texts = scope.texts;
                options.attachments = scope.attachments;
                options.wholeBase = scope.whole;
                options.match = {query.caseSensitive, query.wholeWords};
                const QString text = QString::fromUtf8(query.text);
                bool usedIndex = false;
                const auto fromIndex =
                    allBatches(kb, SearchMethod::Automatic, text, options, scope.selected, &usedIndex);
                const auto fromScan = allBatches(kb, SearchMethod::Scan, text, options, scope.selected);
                indexed += usedIndex ? 1 : 0;
                // The whole list of batches is compared, so the hits, their order and where each
                // batch ends must all agree. ASSERT leaves the helper at the first mismatch.
                ASSERT_EQ(fromIndex, fromScan) << where << ": \"" << query.text << "\" case " << query.caseSensitive
                                               << " words " << query.wholeWords << " whole " << scope.whole;
            }
        }
        EXPECT_GT(indexed, 150) << "the index answered too few queries";
    }
};

TEST_F(SearchEngineTest, IndexGivesTheScansHitsInOrderBeforeAndAfterEdits) {
    expectSameAsScan("fresh");

    // Every kind of change: titles, note texts, attachment names and places, deletions, new
    // nodes, a document turned into text again.
    NodeStore store(kb);
    // The title changes, so "welcome" is checked at 175.
    ASSERT_TRUE(store.renameNode(hello, QStringLiteral("Word of welcome")).ok());
    // WordPlay loses "swordfish", so that word must vanish from the results, as checked at 176.
    test::writeNoteHtml(kb, words, QStringLiteral("<p>nothing here now</p>"));
    test::writeNoteHtml(kb, accents, QStringLiteral("<p>Cafe<u>tière</u> word</p>"));
    // The ATTACH table is changed with SQL directly, without NodeStore, yet the index results must
    // still equal the scan afterwards.
    ASSERT_TRUE(
        test::database(kb).run("UPDATE ATTACH SET NAME = 'Budget C++.ods' WHERE NAME = 'budget word.xlsx'").ok());
    // Moves Report.PDF from "Files" to the "C++ notes" node, which is checked at 178.
    ASSERT_TRUE(test::database(kb).run("UPDATE ATTACH SET ParentID = ?1 WHERE NAME = 'Report.PDF'", punct).ok());
    ASSERT_TRUE(store.deleteNodes({cjk}).ok());
    test::addNode(kb, inner, NodeKind::Document, QStringLiteral("late"), QStringLiteral("<p>word 日本語 late</p>"));
    ASSERT_TRUE(test::database(kb).run("DELETE FROM ATTACH WHERE NAME = 'Deeper'").ok());
    expectSameAsScan("edited");

    EXPECT_EQ(titlesOf(QStringLiteral("welcome"), {}), QStringList{QStringLiteral("Word of welcome")});
    EXPECT_EQ(titlesOf(QStringLiteral("swordfish"), {}), QStringList());
    EXPECT_EQ(titlesOf(QStringLiteral("c++.ods"), {}), QStringList{QStringLiteral("Files")});
    EXPECT_EQ(titlesOf(QStringLiteral("report"), {}), QStringList{QStringLiteral("C++ notes")});
}

TEST_F(SearchEngineTest, RulesOfTheTest) {
    SearchOptions options;
    options.wholeBase = true;
    // Text split by formatting is found; whole words need boundaries on both sides.
    EXPECT_EQ(titlesOf(QStringLiteral("Hello World"), options), QStringList{QStringLiteral("Greeting")});
    // With whole words, "word" is found in a title ("Projects word"), in note texts (Table note,
    // WordPlay) and in an attachment name (Files). The titles come back in that order.
    options.match.wholeWords = true;
    EXPECT_EQ(titlesOf(QStringLiteral("word"), options),
              (QStringList{QStringLiteral("Projects word"), QStringLiteral("Table note"), QStringLiteral("WordPlay"),
                           QStringLiteral("Files")}));
    options.match.caseSensitive = true;
    // Only WordPlay's text holds "WORD" in upper case.
    EXPECT_EQ(titlesOf(QStringLiteral("WORD"), options), QStringList{QStringLiteral("WordPlay")});
    options.match = {};
    // A folder matches only by its title: neither its (repaired) attachments nor anything else.
    EXPECT_EQ(titlesOf(QStringLiteral("hidden gamma"), options), QStringList());
    // Attachments at every folder level of the note.
    EXPECT_EQ(titlesOf(QStringLiteral("budget"), options), QStringList{QStringLiteral("Files")});
    // Accents and case folding: "CAFÉ" and "café" are the same ignoring case, "Straße" is not "strasse".
    EXPECT_EQ(titlesOf(QStringLiteral("café"), options), QStringList{QStringLiteral("Café")});
    // "Straße" in the Café note does not match "strasse".
    EXPECT_EQ(titlesOf(QStringLiteral("strasse"), options), QStringList());
    // With only attachment names searched, the title "Files" no longer counts, and no attachment
    // has that name.
    options.titles = false;
    options.texts = false;
    EXPECT_EQ(titlesOf(QStringLiteral("Files"), options), QStringList());
}

// The twelve "Many" notes give a batch of ten and then a batch of two. This is checked for both
// methods and for both the whole base and the root selection.
TEST_F(SearchEngineTest, BatchesOfTenResumeAndComplete) {
    for (SearchMethod method : {SearchMethod::Automatic, SearchMethod::Scan}) {
        for (bool whole : {true, false}) {
            SearchOptions options;
            options.wholeBase = whole;
            SearchEngine engine(kb);
            engine.setMethod(method);
            ASSERT_TRUE(engine.start(QStringLiteral("common"), options, {0}).ok());
            auto first = engine.nextBatch();
            ASSERT_TRUE(first.ok());
            EXPECT_EQ(first->size(), 10);
            EXPECT_EQ(first->first().title, QStringLiteral("Many 0"));
            EXPECT_EQ(first->first().icon, HitIcon::Document);
            ASSERT_TRUE(engine.hasMore());
            auto second = engine.nextBatch();
            ASSERT_TRUE(second.ok());
            EXPECT_EQ(second->size(), 2);
            EXPECT_EQ(second->last().title, QStringLiteral("Many 11"));
            EXPECT_FALSE(engine.hasMore());
        }
    }
}

// allBatches stops once hasMore is false. Two batches therefore means hasMore was still true after
// the tenth hit, and the next call returned an empty batch.
TEST_F(SearchEngineTest, ExactlyTenHitsLeaveAnEmptyLastBatch) {
    // Two of the twelve lose their text: ten documents hold "common" now.
    test::writeNoteHtml(kb, many[2], QStringLiteral("<p>x</p>"));
    test::writeNoteHtml(kb, many[3], QStringLiteral("<p>y</p>"));
    for (SearchMethod method : {SearchMethod::Automatic, SearchMethod::Scan}) {
        SearchOptions options;
        options.wholeBase = true;
        const auto batches = allBatches(kb, method, QStringLiteral("common"), options, {});
        ASSERT_EQ(batches.size(), 2);
        EXPECT_EQ(batches[0].size(), 10);
        EXPECT_TRUE(batches[1].isEmpty());
    }
}

// The progress handler cancels on its third call, which cuts the first batch below ten while
// hasMore stays true. Continuing from there must give exactly the hits of a run that was never
// cancelled.
TEST_F(SearchEngineTest, CancelKeepsTheResumePoint) {
    for (bool whole : {true, false}) {
        SearchOptions options;
        options.wholeBase = whole;
        SearchEngine engine(kb);
        engine.setMethod(SearchMethod::Scan);
        int ticks = 0;
        engine.setProgressHandler([&](qint64, qint64) {
            if (++ticks == 3)
                engine.cancel();
        });
        ASSERT_TRUE(engine.start(QStringLiteral("e"), options, {0}).ok());
        auto cut = engine.nextBatch();
        ASSERT_TRUE(cut.ok());
        EXPECT_LT(cut->size(), 10);
        EXPECT_TRUE(engine.hasMore());
        QList<SearchHit> hits = *cut;
        while (engine.hasMore()) {
            auto batch = engine.nextBatch();
            ASSERT_TRUE(batch.ok());
            hits += *batch;
        }
        QList<SearchHit> uncut;
        for (const auto& batch : allBatches(kb, SearchMethod::Scan, QStringLiteral("e"), options, {0}))
            uncut += batch;
        EXPECT_EQ(hits, uncut) << "whole " << whole;
    }
}

// With titles only, WordPlay and Files lack an "n", so the first four hits are Inner, Table note,
// Many 0 and Many 1.
TEST_F(SearchEngineTest, SelectedScopeOrderAndRoot) {
    SearchOptions options;
    options.texts = options.attachments = false;
    // Selected entries first, then the children of each, then theirs.
    EXPECT_EQ(titlesOf(QStringLiteral("n"), options, {inner, files}).mid(0, 4),
              (QStringList{QStringLiteral("Inner"), QStringLiteral("Table note"), QStringLiteral("Many 0"),
                           QStringLiteral("Many 1")}));
    // The root item searches everything; a node selected inside a selected branch counts once.
    EXPECT_EQ(titlesOf(QStringLiteral("Greeting"), options, {0, projects, hello}),
              QStringList{QStringLiteral("Greeting")});
    options.wholeBase = true;
    EXPECT_EQ(titlesOf(QStringLiteral("Greeting"), options), QStringList{QStringLiteral("Greeting")});
}

}  // namespace
