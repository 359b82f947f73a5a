// The spelling engine without windows: where dictionaries are found, the first dictionary of a
// knowledge base, the configuration kept per knowledge base, checking and suggestions with small
// dictionaries made here, the rules of what is checked, auto-correction and the thesaurus.

#include "i18n/Languages.h"
#include "spelling/AutoCorrection.h"
#include "spelling/DictionaryFolders.h"
#include "spelling/FirstRunDictionary.h"
#include "spelling/SpellChecker.h"
#include "spelling/SpellConfig.h"
#include "spelling/SpellingFixtures.h"
#include "spelling/TextEncoding.h"
#include "spelling/Thesaurus.h"
#include "spelling/WordScanner.h"
#include "store/KnowledgeBase.h"
#include "support/TempDir.h"

#include <QFileInfo>
#include <QSet>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::spelling;
using kv::test::TempDir;

namespace {

// Keeps the order of the list, so comparing the result checks both which dictionaries were found
// and their order.
QStringList namesOf(const QList<DictionaryFile>& files) {
    QStringList names;
    for (const DictionaryFile& file : files)
        names.append(file.name);
    return names;
}

// Builds entries with the given names and the paths "<name>.aff" and "<name>.dic". These files are
// never written.
QList<DictionaryFile> installed(const QStringList& names) {
    QList<DictionaryFile> files;
    for (const QString& name : names)
        files.append({name, name + QStringLiteral(".aff"), name + QStringLiteral(".dic")});
    return files;
}

}  // namespace

// Searches the program folder first, then the user folder, then each system folder. A name already
// found earlier is not listed again.
TEST(SpellingFolders, ProgramFolderFirstThenUserThenSystem) {
    TempDir dir;
    SpellingFolders folders;
    folders.programFolder = dir.file(QStringLiteral("program/Dictionaries"));
    folders.userFolder = dir.file(QStringLiteral("user/Kelvora"));
    // The "missing" folder is never created; the search has to pass over it without failing.
    folders.systemDictionaryFolders = {dir.file(QStringLiteral("system")), dir.file(QStringLiteral("missing"))};
    folders.systemThesaurusFolders = {dir.file(QStringLiteral("mythes"))};
    EXPECT_TRUE(folders.findDictionaries().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folders.userFolder)) << "looking never makes the user folder";

    test::writeDictionary(folders.programFolder, QStringLiteral("en_US"), "hello\n");
    test::writeDictionary(dir.file(QStringLiteral("system")), QStringLiteral("en_US"), "other\n");
    test::writeDictionary(dir.file(QStringLiteral("system")), QStringLiteral("de_DE"), "hallo\n");
    // Neither of the next two files should be listed. The hyphenation pair is skipped, and an .aff
    // without its .dic is not a dictionary.
    test::writeDictionary(dir.file(QStringLiteral("system")), QStringLiteral("hyph_de_DE"), "x\n");
    test::writeFile(dir.file(QStringLiteral("system/fr_FR.aff")), "SET UTF-8\n");  // no word list
    const QList<DictionaryFile> found = folders.findDictionaries();
    // en_US appears once, taken from the program folder, followed by the only other system
    // dictionary.
    EXPECT_EQ(namesOf(found), (QStringList{QStringLiteral("en_US"), QStringLiteral("de_DE")}));
    EXPECT_TRUE(found.first().affPath.startsWith(folders.programFolder));
    EXPECT_EQ(found.first().title(), QStringLiteral("English (United States)"));
    EXPECT_EQ(found.first().fileName(), QStringLiteral("en_US.dic"));

    EXPECT_TRUE(folders.ensureUserFolder());
    EXPECT_TRUE(QFileInfo(folders.userFolder).isDir());

    // One thesaurus in the "th_<name>_v2" form and one in the "thes_<name>" form; both are found.
    test::writeThesaurus(dir.file(QStringLiteral("mythes")), QStringLiteral("en_US"));
    test::writeFile(dir.file(QStringLiteral("mythes/thes_fr.idx")), "UTF-8\n0\n");
    test::writeFile(dir.file(QStringLiteral("mythes/thes_fr.dat")), "UTF-8\n");
    const QList<ThesaurusFile> thesauri = folders.findThesauri();
    ASSERT_EQ(thesauri.size(), 2);
    // With no exact match, a thesaurus of the same language is used: en_GB gets en_US and fr_CA
    // gets fr. German has none, so the result is nullptr.
    EXPECT_EQ(matchThesaurus(thesauri, QStringLiteral("en_GB"))->name, QStringLiteral("en_US"));
    EXPECT_EQ(matchThesaurus(thesauri, QStringLiteral("fr_CA"))->name, QStringLiteral("fr"));
    EXPECT_EQ(matchThesaurus(thesauri, QStringLiteral("de_DE")), nullptr);
}

TEST(SpellingFolders, MatchesTheLanguagesOwnDictionaryBeforeItsVariants) {
    const QList<DictionaryFile> found = installed({"ca_ES-valencia", "ca", "de_CH", "de_DE"});
    // For ca_ES, the plain language dictionary "ca" wins over the variant "ca_ES-valencia". For
    // de_AT, with neither exact nor plain "de", another German variant is taken. Finnish has
    // nothing, so the result is nullptr.
    EXPECT_EQ(matchDictionary(found, QStringLiteral("ca_ES"))->name, QStringLiteral("ca"));
    EXPECT_EQ(matchDictionary(found, QStringLiteral("de_DE"))->name, QStringLiteral("de_DE"));
    EXPECT_EQ(matchDictionary(found, QStringLiteral("de_AT"))->name, QStringLiteral("de_CH"));
    EXPECT_EQ(matchDictionary(found, QStringLiteral("fi_FI")), nullptr);
}

TEST(FirstRunDictionary, TableKeepsItsChoicesAndNamesRealLanguages) {
    QHash<QString, const FirstRunEntry*> byLanguage;
    for (const FirstRunEntry& entry : firstRunTable()) {
        // Every language in the table must be one that i18n::findLanguage knows.
        EXPECT_NE(i18n::findLanguage(QString::fromUtf8(entry.language)), nullptr) << entry.language;
        byLanguage.insert(QString::fromUtf8(entry.language), &entry);
    }
    // insert overwrites equal keys, so a language listed twice would make this count smaller than
    // the number of entries.
    EXPECT_EQ(byLanguage.size(), 25);
    // Some languages map to a dictionary of another language. These expectations pin those
    // mappings, so a change to the table has to be made here too.
    EXPECT_STREQ(byLanguage.value(QStringLiteral("Slovak"))->dictionary, "cs_CZ");
    EXPECT_STREQ(byLanguage.value(QStringLiteral("Lithuanian"))->dictionary, "et_EE");
    EXPECT_STREQ(byLanguage.value(QStringLiteral("Turkish"))->dictionary, "en_GB");
    EXPECT_STREQ(byLanguage.value(QStringLiteral("Portuguese (Portuguese)"))->dictionary, "pt_BR");
    EXPECT_FALSE(byLanguage.contains(QStringLiteral("Hindi")));
    EXPECT_FALSE(byLanguage.contains(QStringLiteral("Portuguese (Brazilian)")));
}

// An empty expected name means no dictionary is chosen, either because the language has no entry
// or because its dictionary is not installed.
TEST(FirstRunDictionary, OwnLanguageWinsOnlyWhenInstalled) {
    const struct {
        const char* language;
        QStringList installed;
        const char* expected;
    } cases[] = {
        {"Slovak", {"cs_CZ"}, "cs_CZ"},
        {"Slovak", {"cs_CZ", "sk_SK"}, "sk_SK"},
        {"Lithuanian", {"et_EE"}, "et_EE"},
        {"Lithuanian", {"et_EE", "lt_LT"}, "lt_LT"},
        {"Ukrainian", {"ru_RU", "uk_UA"}, "uk_UA"},
        {"Farsi", {"en_US", "en_GB"}, "en_GB"},
        {"German", {"en_US"}, ""},
        {"Hindi", {"hi_IN", "en_US"}, ""},
        {"English (US)", {}, ""},
        {"Norsk (Bokm\xc3\xa5l)", {"nn_NO", "nb_NO"}, "nb_NO"},
        {"Catalan", {"ca", "ca_ES-valencia"}, "ca"},
    };
    // The language names are given as UTF-8 byte strings, hence fromUtf8; the language is streamed
    // with any failure to show which case broke.
    for (const auto& c : cases)
        EXPECT_EQ(firstRunDictionary(QString::fromUtf8(c.language), installed(c.installed)),
                  QString::fromLatin1(c.expected))
            << c.language;
}

// Creates or opens a knowledge base file in the test's temporary folder. The new-password prompt
// gets a default-constructed NewPassword, so opening needs no user.
class SpellConfigTest : public ::testing::Test {
protected:
    void open(KnowledgeBase& kb, const QString& name) {
        OpenPrompts prompts;
        prompts.askNewPassword = [](const QString&) { return std::optional<NewPassword>(NewPassword{}); };
        ASSERT_TRUE(kb.OpenKnowledgeBase(dir.file(name), prompts).ok());
    }
    TempDir dir;
};

TEST_F(SpellConfigTest, EachKnowledgeBaseKeepsItsOwnDictionariesAndOptions) {
    KnowledgeBase first, second;
    open(first, QStringLiteral("a.kvr"));
    open(second, QStringLiteral("b.kvr"));
    // A new knowledge base starts with the dictionary of the interface language and defaults.
    SpellConfig a = readSpellConfig(first, QStringLiteral("cs_CZ"));
    EXPECT_EQ(a.dictionaries, QStringList{QStringLiteral("cs_CZ")});
    EXPECT_EQ(a.options, SpellOptions{});
    EXPECT_FALSE(a.options.liveSpelling);
    // Defaults: live spelling is off, while live correction and the ignore and report options
    // checked here are on.
    EXPECT_TRUE(a.options.liveCorrection && a.options.ignoreInternet && a.options.ignoreAbbreviations &&
                a.options.reportRepeated && a.options.reportDoubleCapitals);

    a.dictionaries = {QStringLiteral("de_DE"), QStringLiteral("en_GB")};
    a.options.liveSpelling = true;
    a.options.ignoreCapitals = true;
    ASSERT_TRUE(writeSpellConfig(first, a));
    SpellConfig b = readSpellConfig(second, QStringLiteral("en_US"));
    b.dictionaries.clear();  // no dictionary at all is a choice too
    ASSERT_TRUE(writeSpellConfig(second, b));

    // Once chosen, the first-run dictionary no longer applies.
    EXPECT_EQ(readSpellConfig(first, QStringLiteral("fr_FR")), a);
    EXPECT_EQ(readSpellConfig(second, QStringLiteral("fr_FR")), b);
    EXPECT_EQ(first.ReadInfo(QStringLiteral("SpellCheck_FirstRun")), QStringLiteral("0"));
}

TEST_F(SpellConfigTest, ReadOnlyKnowledgeBaseIsNotWritten) {
    KnowledgeBase kb;
    open(kb, QStringLiteral("ro.kvr"));
    ASSERT_TRUE(kb.SetReadOnly(true).ok());
    SpellConfig config;
    config.dictionaries = {QStringLiteral("en_US")};
    // Writing fails on a read-only base. The first-run flag keeps whatever ReadInfo gives for an
    // unset key, so the first-run choice still applies later.
    EXPECT_FALSE(writeSpellConfig(kb, config));
    EXPECT_EQ(kb.ReadInfo(QStringLiteral("SpellCheck_FirstRun"), kFirstRunPending), kFirstRunPending);
}

class SpellCheckerTest : public ::testing::Test {
protected:
    // Two UTF-8 dictionaries in one system folder. The English one includes an apostrophe word and
    // a word ending in a dot, which the checker tests use.
    void SetUp() override {
        test::writeDictionary(dir.file(QStringLiteral("d")), QStringLiteral("en_XX"),
                              "hello\nworld\nhouse\nthe\nsentence\ndon't\netc.\ncolour\n");
        test::writeDictionary(dir.file(QStringLiteral("d")), QStringLiteral("fr_XX"), "maison\n");
        SpellingFolders folders;
        folders.systemDictionaryFolders = {dir.file(QStringLiteral("d"))};
        found = folders.findDictionaries();
        ASSERT_EQ(found.size(), 2);
    }
    DictionaryFile named(const char* name) const { return *matchDictionary(found, QLatin1String(name)); }
    TempDir dir;
    QList<DictionaryFile> found;
};

TEST_F(SpellCheckerTest, ChecksSuggestsAndKeepsUserWords) {
    SpellChecker checker;
    // Before setDictionaries, check reports nothing at all rather than calling every word unknown.
    EXPECT_TRUE(checker.check(QStringLiteral("anything at all")).isEmpty()) << "no dictionary: nothing reported";
    // An empty result is expected when both dictionaries load.
    EXPECT_TRUE(checker.setDictionaries({named("en_XX"), named("fr_XX")}).isEmpty());
    checker.setUserFiles(dir.file(QStringLiteral("user.adu")), dir.file(QStringLiteral("learn.adl")));

    // Only "Helo" at {0, 4} is reported. "maison" is accepted because every loaded dictionary is
    // consulted, not just the first.
    const QList<Misspelling> faults = checker.check(QStringLiteral("Helo world, the maison"));
    ASSERT_EQ(faults.size(), 1);
    EXPECT_EQ(faults.first().range, (TextRange{0, 4}));
    EXPECT_TRUE(checker.suggest(QStringLiteral("helo"), 10).contains(QStringLiteral("hello")));
    EXPECT_TRUE(checker.accepts(QStringLiteral("Hello")));
    EXPECT_TRUE(checker.accepts(QStringLiteral("don't")));

    SpellOptions primary;
    // primaryOnly limits checking to the first dictionary, so the French word is rejected. The
    // options are reset right after.
    primary.primaryOnly = true;
    checker.setOptions(primary);
    EXPECT_FALSE(checker.accepts(QStringLiteral("maison")));
    checker.setOptions({});

    // ignoreAll raises generation(), so anything keyed on that counter can tell that earlier
    // results may be stale.
    const int before = checker.generation();
    checker.ignoreAll(QStringLiteral("Kelvora"));
    EXPECT_TRUE(checker.accepts(QStringLiteral("Kelvora")));
    EXPECT_GT(checker.generation(), before);
    EXPECT_TRUE(checker.addWord(QStringLiteral("qwertz")));
    // addWord and learn are expected to write to the user files set above; the second checker
    // reads them back.
    checker.learn(QStringLiteral("helo"), QStringLiteral("hello"));

    // The next session knows the added word and the learnt suggestion, not the ignored word.
    SpellChecker next;
    next.setDictionaries({named("en_XX")});
    next.setUserFiles(dir.file(QStringLiteral("user.adu")), dir.file(QStringLiteral("learn.adl")));
    EXPECT_TRUE(next.accepts(QStringLiteral("qwertz")));
    // An added lower-case word is also accepted with a capital first letter.
    EXPECT_TRUE(next.accepts(QStringLiteral("Qwertz")));
    // Ignored words last only for the checker that ignored them and are not written to the user
    // files.
    EXPECT_FALSE(next.accepts(QStringLiteral("Kelvora")));
    EXPECT_EQ(next.suggest(QStringLiteral("helo"), 3).value(0), QStringLiteral("hello"));
    // suggest never returns more than the limit given.
    EXPECT_LE(next.suggest(QStringLiteral("hous"), 1).size(), 1);
}

TEST_F(SpellCheckerTest, EightBitDictionaryTakesAndGivesUnicode) {
    const QString folder = dir.file(QStringLiteral("latin"));
    // Same words in an 8-bit dictionary: the word list is written in the encoding named by SET,
    // not in UTF-8.
    test::writeFile(folder + QStringLiteral("/fr_YY.aff"), "SET ISO8859-1\nTRY esianrtolcdugmph\n");
    test::writeFile(folder + QStringLiteral("/fr_YY.dic"), "2\ncaf\xe9\nna\xefve\n");
    SpellChecker checker;
    checker.setDictionaries(
        {{QStringLiteral("fr_YY"), folder + QStringLiteral("/fr_YY.aff"), folder + QStringLiteral("/fr_YY.dic")}});
    EXPECT_TRUE(checker.accepts(QString::fromUtf8("café")));
    EXPECT_TRUE(checker.accepts(QString::fromUtf8("naïve")));
    // A character the dictionary's encoding cannot hold makes the word unknown instead of matching
    // a mangled form.
    EXPECT_FALSE(checker.accepts(QString::fromUtf8("caf€")));
    EXPECT_TRUE(checker.suggest(QStringLiteral("cafe"), 5).contains(QString::fromUtf8("café")));

    TextEncoding euro("ISO8859-15");
    // ISO8859-15 holds the euro sign, so encoding and decoding give back the same text. ISO8859-1
    // does not hold it, so encode returns an empty optional.
    EXPECT_EQ(euro.decode(*euro.encode(QString::fromUtf8("€ café"))), QString::fromUtf8("€ café"));
    EXPECT_FALSE(TextEncoding("ISO8859-1").encode(QString::fromUtf8("€")).has_value());
}

TEST(WordScanner, RulesOfWhatIsCheckedAndReported) {
    const QSet<QString> known = {"the", "house", "see", "and", "mail", "don't", "etc.", "a"};
    // The word list stands in for a dictionary, so these cases test only the scanner's rules and
    // not Hunspell.
    const auto accepts = [&known](const QString& word) { return known.contains(word); };
    // Starts from default SpellOptions and applies one change, so each case differs from the
    // defaults in exactly one option.
    const auto with = [](auto change) {
        SpellOptions options;
        change(options);
        return options;
    };
    const struct {
        const char* text;
        SpellOptions options;
        QList<Misspelling> expected;
    } cases[] = {
        {"the the house", {}, {{{4, 3}, SpellFault::Repeated}}},
        {"the the house", with([](SpellOptions& o) { o.reportRepeated = false; }), {}},
        {"THe house", {}, {{{0, 3}, SpellFault::DoubleCapital}}},
        {"NASA house", {}, {}},
        {"NASA house", with([](SpellOptions& o) { o.ignoreAbbreviations = false; }), {{{0, 4}, SpellFault::Unknown}}},
        {"NASAROCKET house", with([](SpellOptions& o) { o.ignoreCapitals = true; }), {}},
        {"mp3 2024 house", {}, {{{0, 3}, SpellFault::Unknown}}},
        {"mp3 2024 house", with([](SpellOptions& o) { o.ignoreNumbers = true; }), {}},
        {"see www.exampel.com/x and mail bob@exampel.org", {}, {}},
        {"see http://exampel.com",
         with([](SpellOptions& o) { o.ignoreInternet = false; }),
         {{{4, 4}, SpellFault::Unknown}, {{11, 7}, SpellFault::Unknown}, {{19, 3}, SpellFault::Unknown}}},
        {"<b>house</b> &nbsp;", with([](SpellOptions& o) { o.ignoreHtml = true; }), {}},
        {"> helo house", with([](SpellOptions& o) { o.ignoreQuoted = true; }), {}},
        {"> helo house", {}, {{{2, 4}, SpellFault::Unknown}}},
        {"don't see etc. here", {}, {{{15, 4}, SpellFault::Unknown}}},
        {"see etc. here",
         with([](SpellOptions& o) { o.ignoreAbbreviations = false; }),
         {{{4, 3}, SpellFault::Unknown}, {{9, 4}, SpellFault::Unknown}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(findMisspellings(QString::fromUtf8(c.text), c.options, accepts), c.expected) << c.text;

    // A position inside a word, or just after its last letter, returns that word's range.
    EXPECT_EQ(wordAt(QStringLiteral("see the house"), 5), (TextRange{4, 3}));
    EXPECT_EQ(wordAt(QStringLiteral("see the house"), 7), (TextRange{4, 3}));
    // A hyphen splits "well-known" into two words, while the apostrophe keeps "don't" whole, which
    // makes three.
    EXPECT_EQ(wordsOf(QStringLiteral("well-known don't")).size(), 3);
}

TEST(AutoCorrection, ListsPerLanguageAndUserEntries) {
    TempDir dir;
    // The list has a comment line and a line without "=", and both are skipped. "alot" shows that
    // a replacement may contain a space.
    test::writeFile(dir.file(QStringLiteral("en.txt")), "# comment\nteh=the\nalot=a lot\nbroken line\n");
    AutoCorrection corrections;
    corrections.load(dir.file(QStringLiteral("en.txt")), dir.file(QStringLiteral("AutoCorrect.txt")));
    const struct {
        const char* typed;
        const char* expected;  // nullptr: left alone
    } cases[] = {{"teh", "the"},   {"Teh", "The"},    {"TEH", "THE"},     {"the", nullptr},
                 {"tEh", nullptr}, {"alot", "a lot"}, {"broken", nullptr}};
    for (const auto& c : cases) {
        const std::optional<QString> replacement = corrections.replacementFor(QString::fromUtf8(c.typed));
        EXPECT_EQ(replacement.has_value(), c.expected != nullptr) << c.typed;
        if (replacement && c.expected)
            EXPECT_EQ(*replacement, QString::fromUtf8(c.expected));
    }
    // setUserEntries writes the user file, so a fresh AutoCorrection loading both files sees the
    // entries. A user entry overrides the list's entry for the same word.
    EXPECT_TRUE(corrections.setUserEntries(
        {{QStringLiteral("teh"), QStringLiteral("tea")}, {QStringLiteral("kv"), QStringLiteral("Kelvora")}}));
    AutoCorrection again;
    again.load(dir.file(QStringLiteral("en.txt")), dir.file(QStringLiteral("AutoCorrect.txt")));
    EXPECT_EQ(again.replacementFor(QStringLiteral("teh")).value_or(QString()), QStringLiteral("tea"));
    EXPECT_EQ(again.replacementFor(QStringLiteral("kv")).value_or(QString()), QStringLiteral("Kelvora"));

    // Every interface language has a list of its own.
    for (const i18n::LanguageInfo& language : i18n::languageList()) {
        const QString list = AutoCorrection::listFor(QString::fromLatin1(language.folder));
        ASSERT_FALSE(list.isEmpty()) << language.folder;
        AutoCorrection loaded;
        loaded.load(list, {});
        EXPECT_FALSE(loaded.isEmpty()) << language.folder;
    }
    // listFor falls back from language_REGION to the plain language file ("en_US" gives en.txt).
    // pt_BR has a regional file of its own, and an unknown language gives an empty path.
    EXPECT_TRUE(AutoCorrection::listFor(QStringLiteral("en_US")).endsWith(QStringLiteral("/en.txt")));
    EXPECT_TRUE(AutoCorrection::listFor(QStringLiteral("nb_NO")).endsWith(QStringLiteral("/nb.txt")));
    EXPECT_TRUE(AutoCorrection::listFor(QStringLiteral("pt_BR")).endsWith(QStringLiteral("/pt_BR.txt")));
    EXPECT_TRUE(AutoCorrection::listFor(QStringLiteral("xx_YY")).isEmpty());
}

TEST(AutoCorrection, ReplacesTheWordBeforeTheCaretUnlessInASymbolFont) {
    TempDir dir;
    test::writeFile(dir.file(QStringLiteral("en.txt")), "teh=the\n");
    AutoCorrection corrections;
    corrections.load(dir.file(QStringLiteral("en.txt")), {});

    QTextDocument document;
    QTextCursor cursor(&document);
    // Only the word right before the caret is replaced, and the "(" before it is not part of the
    // word. A single undo restores the typed text.
    cursor.insertText(QStringLiteral("I saw (teh"));
    EXPECT_TRUE(autoCorrectBeforeCaret(cursor, corrections));
    EXPECT_EQ(document.toPlainText(), QStringLiteral("I saw (the"));
    document.undo();
    EXPECT_EQ(document.toPlainText(), QStringLiteral("I saw (teh"));

    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" "));
    EXPECT_FALSE(autoCorrectBeforeCaret(cursor, corrections)) << "nothing before the caret but a space";

    QTextDocument symbols;
    QTextCursor inSymbols(&symbols);
    QTextCharFormat symbolFont;
    symbolFont.setFontFamilies({QStringLiteral("Symbol")});
    // Text in the Symbol font is not corrected, so no replacement is made and the text stays as
    // typed.
    inSymbols.insertText(QStringLiteral("teh"), symbolFont);
    EXPECT_FALSE(autoCorrectBeforeCaret(inSymbols, corrections));
    EXPECT_EQ(symbols.toPlainText(), QStringLiteral("teh"));
}

TEST(Thesaurus, MeaningsAndSynonyms) {
    TempDir dir;
    test::writeThesaurus(dir.path(), QStringLiteral("en_XX"));
    SpellingFolders folders;
    folders.systemThesaurusFolders = {dir.path()};
    const QList<ThesaurusFile> found = folders.findThesauri();
    ASSERT_EQ(found.size(), 1);
    Thesaurus thesaurus(found.first());
    ASSERT_TRUE(thesaurus.isValid());
    // The fixture file gives "house" two meanings. Look-up ignores the capital letter, and the
    // meanings come back in file order.
    const QList<Meaning> meanings = thesaurus.lookUp(QStringLiteral("House"));
    ASSERT_EQ(meanings.size(), 2);
    EXPECT_TRUE(meanings.first().synonyms.contains(QStringLiteral("dwelling")));
    EXPECT_TRUE(meanings.at(1).synonyms.contains(QStringLiteral("lodge")));
    EXPECT_TRUE(thesaurus.lookUp(QStringLiteral("zebra")).isEmpty());
}

TEST(InstalledDictionaries, EnglishChecksAndSuggests) {
    // Program and user folders are cleared so only the machine's system dictionaries are used.
    // Each part skips when the dictionary or thesaurus it needs is absent.
    SpellingFolders folders = SpellingFolders::standard();
    folders.programFolder.clear();
    folders.userFolder.clear();
    const QList<DictionaryFile> found = folders.findDictionaries();
    const DictionaryFile* english = matchDictionary(found, QStringLiteral("en_US"));
    if (!english)
        GTEST_SKIP() << "no English dictionary installed";
    SpellChecker checker;
    checker.setDictionaries({*english});
    const QString text = QStringLiteral("This sentense has one mistake.");
    const QList<Misspelling> faults = checker.check(text);
    ASSERT_EQ(faults.size(), 1);
    // Exactly one fault is expected, and its range has to select the misspelt word within the
    // sentence.
    EXPECT_EQ(text.mid(faults.first().range.start, faults.first().range.length), QStringLiteral("sentense"));
    EXPECT_TRUE(checker.suggest(QStringLiteral("sentense"), 10).contains(QStringLiteral("sentence")));

    const QList<ThesaurusFile> thesauri = folders.findThesauri();
    const ThesaurusFile* thesaurusFile = matchThesaurus(thesauri, QStringLiteral("en_US"));
    if (!thesaurusFile)
        GTEST_SKIP() << "no English thesaurus installed";
    EXPECT_FALSE(Thesaurus(*thesaurusFile).lookUp(QStringLiteral("house")).isEmpty());
}
