// The language tables as data: every language has every text that English has, with the same
// placeholders, and the translator falls back to English, never to an empty caption.

#include "i18n/Languages.h"
#include "i18n/QtTranslations.h"
#include "i18n/Translator.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace kv::i18n;

namespace {
// Merges every *.txt file in the folder under the default data dir into one key-to-text table. The
// text is everything after the first '=', so a text may itself hold '='. Blank lines and #-lines
// are skipped. A line with no '=', or one that starts with it, gives an index of -1 or 0 and is
// dropped. A key found in two files keeps the text from the file read later. Escapes such as \n
// are kept as written.
QHash<QString, QString> readFolder(const QString& folder) {
    QHash<QString, QString> texts;
    const QDir dir(Translator::defaultDataDir() + u'/' + folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files)) {
        QFile file(dir.filePath(name));
        // A file that won't open is reported and then read as empty, so the other files are still
        // counted.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            const qsizetype eq = line.indexOf(u'=');
            if (eq > 0)
                texts.insert(line.left(eq), line.mid(eq + 1));
        }
    }
    return texts;
}
}  // namespace

// own.0 through own.172 must exist and own.173 must not, so the English own table has exactly 173
// numbered keys. own.65 is present but its text is empty.
TEST(LanguageTables, EnglishOwnTableHas173Texts) {
    const QHash<QString, QString> english = readFolder(QStringLiteral("en"));
    for (int i = 0; i < 173; ++i)
        EXPECT_TRUE(english.contains(QStringLiteral("own.%1").arg(i))) << i;
    EXPECT_FALSE(english.contains(QStringLiteral("own.173")));
    EXPECT_EQ(english.value(QStringLiteral("own.65")), QString());
    EXPECT_EQ(english.value(QStringLiteral("own.168")), QStringLiteral("Open in a new window?"));
    EXPECT_EQ(english.value(QStringLiteral("cmd.61")), QStringLiteral("&New"));
}

// Compares every listed language except English against the English table, key by key.
TEST(LanguageTables, EveryLanguageTranslatesEveryEnglishText) {
    const QHash<QString, QString> english = readFolder(QStringLiteral("en"));
    static const QRegularExpression placeholder(QStringLiteral("%s"));
    for (const LanguageInfo& language : languageList()) {
        const QString folder = QString::fromLatin1(language.folder);
        if (folder == QStringLiteral("en"))
            continue;
        const QHash<QString, QString> texts = readFolder(folder);
        int untranslated = 0;
        for (auto it = english.cbegin(); it != english.cend(); ++it) {
            const QString translated = texts.value(it.key());
            // Emptiness must match both ways: a blank where English has text fails, and so does
            // text where English is blank. A key missing from the language reads as empty, so it
            // fails too.
            EXPECT_EQ(translated.isEmpty(), it.value().isEmpty())
                << folder.toStdString() << " " << it.key().toStdString();
            // Each "%s" is a placeholder filled at run time, so a translation must carry exactly
            // as many of them as the English text.
            EXPECT_EQ(translated.count(placeholder), it.value().count(placeholder))
                << folder.toStdString() << " " << it.key().toStdString();
            // Words that stay the same in many languages ("OK", "URL", "Version") are allowed,
            // but a table that is mostly English is a copy, not a translation.
            if (!it.value().isEmpty() && translated == it.value())
                ++untranslated;
        }
        // With 1000 English texts, for example, at most 99 may be identical to English.
        EXPECT_LT(untranslated, english.size() / 10) << folder.toStdString();
    }
}

// Builds a throwaway data dir with an English and a German own.txt, then drives the shared
// Translator::instance() against it.
TEST(Translator, FallsBackToEnglishAndSwitches) {
    kv::test::TempDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("en"));
    QDir(dir.path()).mkpath(QStringLiteral("de"));
    auto write = [&](const char* file, const char* content) {
        QFile f(dir.file(QString::fromLatin1(file)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    };
    // The C string's "\\n" writes a backslash and an n into the file, and own(2) shows that the
    // translator turns them into a real line break.
    write("en/own.txt", "own.0=No\nown.1=Rename\nown.2=Line\\nbreak\n");
    write("de/own.txt", "# comment\nown.0=Nein\nown.1=\n");
    Translator& translator = Translator::instance();
    translator.setDataDir(dir.path());
    ASSERT_TRUE(translator.selectLanguage(QStringLiteral("German")));
    EXPECT_EQ(own(0), QStringLiteral("Nein"));
    EXPECT_EQ(own(1), QStringLiteral("Rename"));  // empty in German: English
    EXPECT_EQ(own(2), QStringLiteral("Line\nbreak"));
    EXPECT_EQ(own(99), QStringLiteral("own.99"));  // nowhere: the key, never blank
    // An unknown name fails with a message naming it, and German stays selected.
    const kv::Status bad = translator.selectLanguage(QStringLiteral("Klingon"));
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message, QStringLiteral("Invalid language: Klingon"));
    EXPECT_EQ(translator.currentLanguage(), QStringLiteral("German"));
    // The translator is one shared instance, so the test sets English and the default data dir
    // back for the tests that run after it.
    ASSERT_TRUE(translator.selectLanguage(QStringLiteral("English (US)")));
    translator.setDataDir(Translator::defaultDataDir());
}

// A title loses its & access key, a trailing "..." or "…", and a trailing colon along with any
// space before it. It also loses a bracketed access key such as "(&Z)" together with its
// full-width colon.
TEST(Translator, TitlesDropAccessKeysAndColons) {
    EXPECT_EQ(asTitle(QStringLiteral("&Open...")), QStringLiteral("Open"));
    EXPECT_EQ(asTitle(QStringLiteral("&Paragraph\u2026")), QStringLiteral("Paragraph"));
    EXPECT_EQ(asTitle(QStringLiteral("Open external with ...")), QStringLiteral("Open external with"));
    EXPECT_EQ(asTitle(QStringLiteral("Si&ze:")), QStringLiteral("Size"));
    EXPECT_EQ(asTitle(QStringLiteral("&Taille :")), QStringLiteral("Taille"));
    EXPECT_EQ(asTitle(QStringLiteral("\u5927\u5c0f(&Z)\uff1a")), QStringLiteral("\u5927\u5c0f"));
    EXPECT_EQ(asTitle(QStringLiteral("\u6587\u4ef6(&F)")), QStringLiteral("\u6587\u4ef6"));
}

TEST(QtTranslations, InstalledWhereTheSystemHasThem) {
    // "en" gives false. Asked again after German, it also takes the German translation away, since
    // "Cancel" comes back untranslated, so the order of these calls matters.
    EXPECT_FALSE(installQtTranslation(QStringLiteral("en")));
    // Debian ships Qt's German translation with qt6-translations-l10n (a build dependency).
    EXPECT_TRUE(installQtTranslation(QStringLiteral("de")));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    EXPECT_FALSE(installQtTranslation(QStringLiteral("en")));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}
