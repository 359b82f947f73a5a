/*
 * Drives the SearchForm dialog through a SearchHost whose callbacks record the selection,
 * main-window enabling, tree moves and attachment highlights in the fixture's lists. Each test
 * sends settings to an ini file in its own temporary directory. Forms are owned by a vector of
 * unique_ptr and are not deleted when closed. The tests cover the form's opening state from the
 * clipboard and the stored settings, when the buttons are enabled, batch paging, search history,
 * clicks on hits, cancelling, and closing during a search.
 */
#include "search/SearchFixture.h"

#include "common/SettingsStore.h"
#include "i18n/Translator.h"
#include "search/SearchForm.h"
#include "search/SearchHistory.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace kv;
using namespace kv::search;

namespace {

class SearchFormTest : public ::testing::Test, public test::SearchBase {
protected:
    void SetUp() override {
        // The settings file is set before any form reads or writes its options. TearDown resets
        // it.
        settings::setStoreFile(dir.file(QStringLiteral("settings.ini")));
        open();
        fill();
        host.selectedIds = [this] { return selected; };
        host.setMainEnabled = [this](bool enabled) { mainEnabled << enabled; };
        host.goToNode = [this](qint64 id) { wentTo << id; };
        host.highlightAttachments = [this](const QString& text, MatchOptions) { highlighted << text; };
    }
    void TearDown() override { settings::setStoreFile({}); }

    SearchForm* makeForm() {
        auto* form = new SearchForm(kb, host, nullptr);
        // Closing must not delete the form, because the unique_ptr in forms deletes it.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        forms.emplace_back(form);
        return form;
    }
    static void type(SearchForm& form, const QString& text) { form.searchBox()->setEditText(text); }
    static QStringList titles(SearchForm& form) {
        QStringList list;
        for (int i = 0; i < form.hitList()->topLevelItemCount(); ++i)
            list << form.hitList()->topLevelItem(i)->text(0);
        return list;
    }

    SearchHost host;
    QList<qint64> selected{0};
    QList<bool> mainEnabled;
    QList<qint64> wentTo;
    QStringList highlighted;
    std::vector<std::unique_ptr<SearchForm>> forms;
};

TEST_F(SearchFormTest, OpensWithTheClipboardLineAndStoredOptions) {
    settings::WriteBool(QStringLiteral("SearchForm"), QStringLiteral("Text"), false);
    settings::WriteBool(QStringLiteral("Search"), QStringLiteral("Word"), true);
    settings::WriteBool(QStringLiteral("SearchForm"), QStringLiteral("All"), true);
    settings::WriteBool(QStringLiteral("SearchForm"), QStringLiteral("Sel"), false);
    // A stored Left of 100000 is not kept as it is: the form opens with x below it.
    settings::WriteInteger(QStringLiteral("SearchForm"), QStringLiteral("Left"), 100000);
    // Only the first line of the clipboard is used, trimmed, and it becomes the search text.
    QGuiApplication::clipboard()->setText(QStringLiteral("  first line \rsecond"));
    SearchForm& form = *makeForm();
    EXPECT_EQ(form.searchBox()->currentText(), QStringLiteral("first line"));
    EXPECT_TRUE(form.titlesBox()->isChecked());
    EXPECT_FALSE(form.textsBox()->isChecked());
    EXPECT_TRUE(form.wordsBox()->isChecked());
    EXPECT_FALSE(form.caseBox()->isChecked());
    EXPECT_TRUE(form.wholeScope()->isChecked());
    EXPECT_LT(form.x(), 100000);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Find..."));
    EXPECT_TRUE(form.startButton()->isEnabled());
    EXPECT_FALSE(form.nextButton()->isEnabled());
}

// Start needs text that is not blank and at least one of titles, texts or attachment names
// checked.
TEST_F(SearchFormTest, ButtonRules) {
    SearchForm& form = *makeForm();
    type(form, QStringLiteral("   "));
    EXPECT_FALSE(form.startButton()->isEnabled());
    type(form, QStringLiteral(" word "));
    EXPECT_TRUE(form.startButton()->isEnabled());
    for (QCheckBox* box : {form.titlesBox(), form.textsBox(), form.attachmentsBox()})
        box->setChecked(false);
    EXPECT_FALSE(form.startButton()->isEnabled());
    form.attachmentsBox()->setChecked(true);
    EXPECT_TRUE(form.startButton()->isEnabled());
}

TEST_F(SearchFormTest, BatchesOfTenThenSearchComplete) {
    SearchForm& form = *makeForm();
    type(form, QStringLiteral("common"));
    // Return starts the search. mainEnabled records false and then true, so the main window is
    // disabled while the batch runs.
    QTest::keyClick(form.searchBox(), Qt::Key_Return);
    EXPECT_EQ(titles(form).size(), 10);
    EXPECT_EQ(titles(form).first(), QStringLiteral("Many 0"));
    EXPECT_TRUE(form.nextButton()->isEnabled());
    EXPECT_TRUE(form.closeButton()->isEnabled());
    EXPECT_FALSE(form.cancelButton()->isEnabled());
    EXPECT_EQ(mainEnabled, (QList<bool>{false, true}));
    // Next replaces the list with the following batch instead of appending to it.
    form.nextButton()->click();
    EXPECT_EQ(titles(form), (QStringList{QStringLiteral("Many 10"), QStringLiteral("Many 11")}));
    EXPECT_FALSE(form.nextButton()->isEnabled());
    EXPECT_EQ(form.statusLine()->text(), QStringLiteral("Search Complete"));
    EXPECT_TRUE(form.progressBar()->isHidden());
    // Another text clears the status line and drops the resume point.
    type(form, QStringLiteral("alpha"));
    EXPECT_TRUE(form.statusLine()->text().isEmpty());
}

TEST_F(SearchFormTest, HistoryKeepsThirtyNewestFirst) {
    SearchForm& form = *makeForm();
    // 32 searches against a limit of kHistoryLimit, which the test expects to be 30, drop "text 0"
    // and "text 1". The newest search comes first.
    for (int i = 0; i < 32; ++i) {
        type(form, QStringLiteral("text %1").arg(i));
        form.startButton()->click();
    }
    QStringList history = readSearchHistory();
    ASSERT_EQ(history.size(), kHistoryLimit);
    EXPECT_EQ(history.first(), QStringLiteral("text 31"));
    EXPECT_EQ(history.last(), QStringLiteral("text 2"));
    // Searching an entry already in the history moves it to the front without adding a copy, and
    // the box then selects index 0.
    type(form, QStringLiteral("text 30"));
    form.startButton()->click();
    history = readSearchHistory();
    EXPECT_EQ(history.size(), kHistoryLimit);
    EXPECT_EQ(history.mid(0, 2), (QStringList{QStringLiteral("text 30"), QStringLiteral("text 31")}));
    EXPECT_EQ(form.searchBox()->currentIndex(), 0);
    EXPECT_EQ(historyWith({QStringLiteral("a")}, QStringLiteral("a")), QStringList{QStringLiteral("a")});
    EXPECT_EQ(historyWith({}, QString()), QStringList());
}

// With case on, "Report" matches only the attachment Report.PDF of "Files". A click moves the tree
// there, emits hitOpened with the text and options, and highlights attachments.
TEST_F(SearchFormTest, ClickingAHitHandsTheSearchOn) {
    SearchForm& form = *makeForm();
    form.caseBox()->setChecked(true);
    type(form, QStringLiteral("Report"));
    form.startButton()->click();
    ASSERT_EQ(titles(form), QStringList{QStringLiteral("Files")});
    QSignalSpy opened(&form, &SearchForm::hitOpened);
    emit form.hitList()->itemClicked(form.hitList()->topLevelItem(0), 0);
    EXPECT_EQ(wentTo, QList<qint64>{files});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().at(1).toString(), QStringLiteral("Report"));
    EXPECT_TRUE(opened.first().at(2).value<MatchOptions>().caseSensitive);
    EXPECT_EQ(highlighted, QStringList{QStringLiteral("Report")});
    // Without texts and attachment names searched, only the tree moves.
    form.textsBox()->setChecked(false);
    form.attachmentsBox()->setChecked(false);
    type(form, QStringLiteral("Files"));
    form.startButton()->click();
    emit form.hitList()->itemClicked(form.hitList()->topLevelItem(0), 0);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(highlighted.size(), 1);
}

TEST_F(SearchFormTest, CancelLeavesTheNextButtonToContinue) {
    SearchForm& form = *makeForm();
    form.wholeScope()->setChecked(true);
    type(form, QStringLiteral("e"));
    // Cancel is pressed as soon as the running batch lets messages through.
    QTimer::singleShot(0, form.cancelButton(), &QPushButton::click);
    form.startButton()->click();
    QStringList found = titles(form);
    EXPECT_LT(found.size(), 10);
    EXPECT_TRUE(form.nextButton()->isEnabled());
    while (form.nextButton()->isEnabled()) {
        form.nextButton()->click();
        found += titles(form);
    }
    EXPECT_EQ(form.statusLine()->text(), QStringLiteral("Search Complete"));
    // The reference run uses the whole base and Automatic, matching the whole scope checked at
    // 557.
    QStringList uncut;
    SearchOptions options;
    options.wholeBase = true;
    for (const auto& batch : test::allBatches(kb, SearchMethod::Automatic, QStringLiteral("e"), options, {}))
        for (const SearchHit& hit : batch)
            uncut << hit.title;
    EXPECT_EQ(found, uncut);
}

TEST_F(SearchFormTest, ClosingWhileSearchingWaitsForTheBatchAndStoresTheSettings) {
    SearchForm& form = *makeForm();
    form.show();
    type(form, QStringLiteral("e"));
    // The close arrives while the batch is running. The checks after the click show that the
    // search has finished, the form is hidden, and a width of at least 200 was stored.
    QTimer::singleShot(0, &form, &QWidget::close);
    form.startButton()->click();
    EXPECT_FALSE(form.isSearching());
    EXPECT_FALSE(form.isVisible());
    EXPECT_GE(settings::ReadInteger(QStringLiteral("SearchForm"), QStringLiteral("Width"), -1), 200);
}

}  // namespace
