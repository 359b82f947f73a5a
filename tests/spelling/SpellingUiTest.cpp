// The spelling commands in an editor, offscreen: disabled without dictionaries, live marks and
// their ranges, suggestions in the context menu, auto-correction on the keys that end a word,
// live spelling off while read-only, the spelling and thesaurus dialogs.

#include "i18n/Translator.h"
#include "spelling/LiveSpelling.h"
#include "spelling/SpellCheckDialog.h"
#include "spelling/SpellChecker.h"
#include "spelling/SpellingActions.h"
#include "spelling/SpellingFixtures.h"
#include "spelling/Thesaurus.h"
#include "spelling/ThesaurusDialog.h"
#include "store/KnowledgeBase.h"
#include "support/TempDir.h"

#include <QAction>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::spelling;
using kv::test::TempDir;

namespace {

// Each test gets its own temporary folder, a folder set pointing into it and a shown 600 by 400
// editor; no dictionary exists until withDictionary writes one.
class SpellingUiTest : public ::testing::Test {
protected:
    // Only paths are set here: the user folder is not created, and the first test relies on it
    // staying absent when no dictionary is found.
    void SetUp() override {
        folders.userFolder = dir.file(QStringLiteral("user/Kelvora"));
        folders.systemDictionaryFolders = {dir.file(QStringLiteral("dicts"))};
        folders.systemThesaurusFolders = {dir.file(QStringLiteral("mythes"))};
        editor.resize(600, 400);
        editor.show();
    }
    // Writes the dictionary en_XX with seven words and a thesaurus of the same name; test words
    // missing from this list, such as Helo, hous and wrld, are the ones expected to be marked.
    void withDictionary() {
        test::writeDictionary(dir.file(QStringLiteral("dicts")), QStringLiteral("en_XX"),
                              "hello\nworld\nhouse\nthe\nis\nhere\nend\n");
        test::writeThesaurus(dir.file(QStringLiteral("mythes")), QStringLiteral("en_XX"));
    }
    // The editor is passed as both of the first two arguments; the config selects en_XX with live
    // spelling as asked, and setHasNote(true) is needed because the commands stay disabled without
    // a note.
    std::unique_ptr<SpellingActions> makeActions(bool live) {
        auto actions = std::make_unique<SpellingActions>(&editor, &editor, folders);
        SpellConfig config;
        config.dictionaries = {QStringLiteral("en_XX")};
        config.options.liveSpelling = live;
        actions->setConfig(config);
        actions->setHasNote(true);
        return actions;
    }
    // Live checking finishes later, so this runs the event loop for up to 5000 ms until isDone
    // reports true.
    static void waitDone(LiveSpelling* live) {
        ASSERT_TRUE(QTest::qWaitFor([live] { return live->isDone(); }, 5000));
    }
    // Collects the mark ranges of one paragraph, given by block number; a range is start and
    // length within the block, so hous in 'the hous is here' gives {4, 4}.
    QList<TextRange> ranges(LiveSpelling* live, int block) const {
        QList<TextRange> out;
        for (const Misspelling& m : live->marks(editor.document()->findBlockByNumber(block)))
            out.append(m.range);
        return out;
    }
    TempDir dir;
    SpellingFolders folders;
    QTextEdit editor;
};

}  // namespace

// No dictionary was written: every command is disabled even with a note, live spelling is inactive
// although requested, and the user folder is not created.
TEST_F(SpellingUiTest, WithoutDictionariesCommandsAreOffAndNoFolderIsMade) {
    auto actions = makeActions(true);
    EXPECT_FALSE(actions->isAvailable());
    for (QAction* action : actions->actions())
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    EXPECT_FALSE(actions->liveSpelling()->isActive());
    EXPECT_FALSE(QFileInfo::exists(folders.userFolder));
}

// With a dictionary the user folder exists right after setConfig, and every action then follows
// setHasNote on and off.
TEST_F(SpellingUiTest, CommandsFollowTheNoteAndMakeTheUserFolder) {
    withDictionary();
    auto actions = makeActions(false);
    EXPECT_TRUE(QFileInfo(folders.userFolder).isDir());
    for (QAction* action : actions->actions())
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    actions->setHasNote(false);
    for (QAction* action : actions->actions())
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
}

TEST_F(SpellingUiTest, LiveMarksFollowEditsIgnoreAllAndReadOnly) {
    withDictionary();
    editor.setPlainText(QStringLiteral("Helo world\nthe hous is here"));
    auto actions = makeActions(true);
    LiveSpelling* live = actions->liveSpelling();
    ASSERT_TRUE(live->isActive());
    waitDone(live);
    // Block 0 'Helo world' is marked at {0, 4}; block 1 'the hous is here' at {4, 4}.
    EXPECT_EQ(ranges(live, 0), (QList<TextRange>{{0, 4}}));
    EXPECT_EQ(ranges(live, 1), (QList<TextRange>{{4, 4}}));

    // Typing the missing letter: the paragraph is checked again and its mark goes.
    QTextCursor cursor(editor.document()->findBlockByNumber(1));
    // Offset 8 of block 1 is right after hous (h4 o5 u6 s7), so the typed e turns it into house, a
    // dictionary word.
    cursor.setPosition(cursor.block().position() + 8);
    editor.setTextCursor(cursor);
    QTest::keyClicks(&editor, QStringLiteral("e"));
    waitDone(live);
    EXPECT_TRUE(ranges(live, 1).isEmpty());
    // Block 0 keeps its mark: only the edited paragraph was checked again.
    EXPECT_EQ(ranges(live, 0), (QList<TextRange>{{0, 4}}));

    // The context menu offers the suggestion first; Ignore All takes the mark away at once.
    QMenu menu;
    // An item already in the menu; the suggestion must still come first, so addSuggestions puts
    // its entries before existing ones.
    menu.addAction(QStringLiteral("Cut"));
    // 3 px right of the centre of the cursor rectangle at the start of block 0, which falls inside
    // Helo.
    const QPoint onWord =
        editor.cursorRect(QTextCursor(editor.document()->findBlockByNumber(0))).center() + QPoint(3, 0);
    actions->addSuggestions(&menu, onWord);
    ASSERT_GE(menu.actions().size(), 4);
    EXPECT_EQ(menu.actions().first()->text(), QStringLiteral("Hello"));
    QAction* ignoreAll = nullptr;
    // Found by its translated text, so the match holds whatever interface language is selected.
    for (QAction* item : menu.actions())
        if (item->text() == i18n::text("spelling.ignoreAll"))
            ignoreAll = item;
    ASSERT_NE(ignoreAll, nullptr);
    ignoreAll->trigger();
    // No waitDone here: Ignore All removes the mark at once.
    EXPECT_TRUE(ranges(live, 0).isEmpty());

    // Read-only: live spelling stops (and its marks go) even while Auto Spelling stays checked.
    actions->setReadOnly(true);
    EXPECT_FALSE(live->isActive());
    EXPECT_TRUE(actions->autoSpellAction()->isChecked());
    EXPECT_FALSE(actions->spellCheckAction()->isEnabled());
    // Back to writable, live spelling is active again, with Auto Spelling still checked
    // throughout.
    actions->setReadOnly(false);
    EXPECT_TRUE(live->isActive());
}

// Live spelling is off, yet suggestions still come from the dictionary; the first menu item is the
// first suggestion, and its replacement is undone in one undo step.
TEST_F(SpellingUiTest, SuggestionReplacesTheWord) {
    withDictionary();
    editor.setPlainText(QStringLiteral("Helo world"));
    auto actions = makeActions(false);
    QMenu menu;
    actions->addSuggestions(&menu, editor.cursorRect(QTextCursor(editor.document())).center() + QPoint(3, 0));
    ASSERT_FALSE(menu.actions().isEmpty());
    menu.actions().first()->trigger();
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("Hello world"));
    editor.undo();
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("Helo world"));

    QMenu none;
    // 60 px further right lands on world, a known word, for which no items at all are added.
    actions->addSuggestions(&none, editor.cursorRect(QTextCursor(editor.document())).center() + QPoint(60, 0));
    EXPECT_TRUE(none.actions().isEmpty()) << "a known word gets no suggestions";
}

// Space, Return, Tab and a comma each end a word and correct it: teh, adn and Wich become the, and
// and Which, with the capital kept.
TEST_F(SpellingUiTest, AutoCorrectionOnSpaceEnterAndTab) {
    withDictionary();
    auto actions = makeActions(false);
    editor.setFocus();
    QTest::keyClicks(&editor, QStringLiteral("teh"));
    QTest::keyClick(&editor, Qt::Key_Space);
    QTest::keyClicks(&editor, QStringLiteral("adn"));
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClicks(&editor, QStringLiteral("Wich"));
    QTest::keyClick(&editor, Qt::Key_Tab);
    QTest::keyClicks(&editor, QStringLiteral("teh,"));
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("the and\nWhich\tthe,"));

    // Turning liveCorrection off through setConfig takes effect for the very next keys, so teh
    // stays.
    SpellConfig config = actions->config();
    config.options.liveCorrection = false;
    actions->setConfig(config);
    QTest::keyClicks(&editor, QStringLiteral(" teh "));
    EXPECT_TRUE(editor.toPlainText().endsWith(QStringLiteral(" teh ")));
}

TEST_F(SpellingUiTest, FirstRunDictionaryFollowsTheInterfaceLanguage) {
    // Only a cs_CZ dictionary exists and the interface is switched to Slovak; on this first run
    // loadConfig is expected to choose cs_CZ for the new knowledge base.
    test::writeDictionary(dir.file(QStringLiteral("dicts")), QStringLiteral("cs_CZ"), "ahoj\n");
    OpenPrompts prompts;
    prompts.askNewPassword = [](const QString&) { return std::optional<NewPassword>(NewPassword{}); };
    KnowledgeBase kb;
    ASSERT_TRUE(kb.OpenKnowledgeBase(dir.file(QStringLiteral("a.kvr")), prompts).ok());
    const QString before = i18n::Translator::instance().currentLanguage();
    ASSERT_TRUE(i18n::Translator::instance().selectLanguage(QStringLiteral("Slovak")).ok());
    SpellingActions actions(&editor, &editor, folders);
    actions.loadConfig(kb);
    EXPECT_EQ(actions.config().dictionaries, QStringList{QStringLiteral("cs_CZ")});
    // Nothing changed: nothing is written, and the next language still decides.
    actions.saveConfig(kb);
    EXPECT_EQ(kb.ReadInfo(QStringLiteral("SpellCheck_FirstRun"), QStringLiteral("-")), QStringLiteral("-"));
    (void)i18n::Translator::instance().selectLanguage(before.isEmpty() ? QStringLiteral("English (US)") : before);
}

TEST_F(SpellingUiTest, SpellingDialogChangesIgnoresAndDeletes) {
    withDictionary();
    // Holds two helo, one wrld and a repeated the.
    editor.setPlainText(QStringLiteral("helo world helo wrld the the end"));
    auto actions = makeActions(false);
    SpellCheckDialog dialog(&editor, *actions);
    QSignalSpy accepted(&dialog, &SpellCheckDialog::wordAccepted);
    ASSERT_TRUE(dialog.findNext());
    EXPECT_EQ(dialog.currentWord(), QStringLiteral("helo"));
    EXPECT_EQ(editor.textCursor().selectedText(), QStringLiteral("helo"));
    // changeAll replaces both helo, so the next stop is wrld.
    dialog.changeAll(QStringLiteral("hello"));
    ASSERT_TRUE(dialog.findNext());
    EXPECT_EQ(dialog.currentWord(), QStringLiteral("wrld"));
    dialog.ignoreAll();
    // ignoreAll emits wordAccepted once, for wrld.
    EXPECT_EQ(accepted.count(), 1);
    ASSERT_TRUE(dialog.findNext());
    EXPECT_EQ(dialog.currentWord(), QStringLiteral("the"));
    // A null replacement deletes one of the two the together with a space, leaving 'the end';
    // nothing is left to find.
    dialog.change(QString());
    EXPECT_FALSE(dialog.findNext());
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("hello world hello wrld the end"));
}

TEST_F(SpellingUiTest, ThesaurusDialogOffersSynonyms) {
    withDictionary();
    const QList<ThesaurusFile> found = folders.findThesauri();
    ASSERT_EQ(found.size(), 1);
    Thesaurus thesaurus(found.first());
    ThesaurusDialog dialog(&thesaurus, QStringLiteral("house"));
    // house has two meanings; the first is selected with home as its first synonym, and three
    // synonyms are listed.
    EXPECT_EQ(dialog.meanings()->count(), 2);
    EXPECT_EQ(dialog.replacement(), QStringLiteral("home"));
    EXPECT_EQ(dialog.synonyms()->count(), 3) << "the note and the antonym are not offered";
    dialog.meanings()->setCurrentRow(1);
    EXPECT_EQ(dialog.replacement(), QStringLiteral("shelter"));
    // An unknown word clears the meaning list.
    dialog.lookUp(QStringLiteral("zebra"));
    EXPECT_EQ(dialog.meanings()->count(), 0);

    // A null thesaurus is accepted and lists no meanings.
    ThesaurusDialog none(nullptr, QStringLiteral("house"));
    EXPECT_EQ(none.meanings()->count(), 0);
}
