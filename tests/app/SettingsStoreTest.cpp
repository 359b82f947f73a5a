#include "common/SettingsStore.h"
#include "support/TempDir.h"

#include <QSettings>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::settings;

namespace {
class SettingsStoreTest : public ::testing::Test {
protected:
    SettingsStoreTest() { setStoreFile(m_dir.file(QStringLiteral("Kelvora.ini"))); }
    ~SettingsStoreTest() override { setStoreFile({}); }
    // Writes a raw value the way another program (or an older version) might have.
    void writeRaw(const QString& key, const QVariant& value) {
        QSettings raw(m_dir.file(QStringLiteral("Kelvora.ini")), QSettings::IniFormat);
        raw.setValue(key, value);
    }
    test::TempDir m_dir;
};
}  // namespace

TEST_F(SettingsStoreTest, RoundTripsAndDefaults) {
    EXPECT_EQ(ReadString(QStringLiteral("Settings"), QStringLiteral("Language"), QStringLiteral("none")),
              QStringLiteral("none"));
    EXPECT_EQ(ReadInteger(QStringLiteral("MainForm"), QStringLiteral("Left"), -1), -1);
    EXPECT_TRUE(ReadBool(QStringLiteral("Settings"), QStringLiteral("AutoLoad"), true));

    WriteString(QStringLiteral("Settings"), QStringLiteral("Language"), QStringLiteral("Norsk (Bokm\u00e5l)"));
    WriteInteger(QStringLiteral("MainForm"), QStringLiteral("Left"), -250);
    WriteBool(QStringLiteral("Settings"), QStringLiteral("AutoLoad"), false);
    // Section and value names are case-insensitive, for reading and for overwriting.
    EXPECT_EQ(ReadString(QStringLiteral("SETTINGS"), QStringLiteral("language"), {}),
              QStringLiteral("Norsk (Bokm\u00e5l)"));
    EXPECT_EQ(ReadInteger(QStringLiteral("mainform"), QStringLiteral("LEFT"), 0), -250);
    EXPECT_FALSE(ReadBool(QStringLiteral("settings"), QStringLiteral("autoload"), true));
    WriteInteger(QStringLiteral("MAINFORM"), QStringLiteral("left"), 7);
    EXPECT_EQ(ListValueNames(QStringLiteral("MainForm")), QStringList{QStringLiteral("Left")});
    EXPECT_EQ(ReadInteger(QStringLiteral("MainForm"), QStringLiteral("Left"), 0), 7);

    // An empty text reads back as empty, not as the default.
    WriteString(QStringLiteral("Recent"), QStringLiteral("01"), QString());
    EXPECT_EQ(ReadString(QStringLiteral("Recent"), QStringLiteral("01"), QStringLiteral("x")), QString());
}

TEST_F(SettingsStoreTest, EdgeCases) {
    // A boolean stored as 2 reads false; only exactly 1 is true.
    writeRaw(QStringLiteral("Settings/TrayIcon"), 2);
    EXPECT_FALSE(ReadBool(QStringLiteral("Settings"), QStringLiteral("TrayIcon"), true));
    writeRaw(QStringLiteral("Settings/TrayIcon"), 1);
    EXPECT_TRUE(ReadBool(QStringLiteral("Settings"), QStringLiteral("TrayIcon"), false));
    // Text where a number is expected gives the default.
    writeRaw(QStringLiteral("MainForm/Width"), QStringLiteral("wide"));
    EXPECT_EQ(ReadInteger(QStringLiteral("MainForm"), QStringLiteral("Width"), 640), 640);
    EXPECT_TRUE(ReadBool(QStringLiteral("MainForm"), QStringLiteral("Width"), true));
    // A text ends at its first zero character.
    writeRaw(QStringLiteral("Search/History"), QString(QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("cd")));
    EXPECT_EQ(ReadString(QStringLiteral("Search"), QStringLiteral("History"), {}), QStringLiteral("ab"));

    // A missing section lists nothing and deleting it does nothing.
    EXPECT_TRUE(ListValueNames(QStringLiteral("NoSuchSection")).isEmpty());
    DeleteSection(QStringLiteral("NoSuchSection"));
    EXPECT_EQ(ReadBool(QStringLiteral("Settings"), QStringLiteral("TrayIcon"), false), true);

    DeleteSection(QStringLiteral("settings"));
    EXPECT_TRUE(ListValueNames(QStringLiteral("Settings")).isEmpty());
    EXPECT_EQ(ListValueNames(QStringLiteral("MainForm")), QStringList{QStringLiteral("Width")});
}

TEST_F(SettingsStoreTest, NothingIsCached) {
    // Another instance writes behind this one's back; the next read sees it.
    WriteInteger(QStringLiteral("MainForm"), QStringLiteral("Top"), 1);
    writeRaw(QStringLiteral("MainForm/Top"), 99);
    EXPECT_EQ(ReadInteger(QStringLiteral("MainForm"), QStringLiteral("Top"), 0), 99);
}
