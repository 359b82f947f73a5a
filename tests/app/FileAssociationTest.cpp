/*
 * Tests the desktop association helpers against a temporary data home and config home. Associating
 * writes a MIME package, a desktop entry and default lines in mimeapps.list while keeping other
 * programs' lines. Repeating it changes nothing, and the program path is compared without regard
 * to letter case. Dissociating removes its own traces, and execLine's quoting of the program path
 * is checked on its own.
 */
#include "app/FileAssociation.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::association;

namespace {
QString readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
void writeAll(const QString& path, const QString& text) {
    // The parent folder is created first, because the config home does not yet exist in a fresh
    // temporary folder; a failed ASSERT here ends only this helper, not the test.
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}
}  // namespace

TEST(FileAssociation, AssociatesAndDissociatesKeepingOtherDefaults) {
    test::TempDir dir;
    const Places places{dir.file(QStringLiteral("data")), dir.file(QStringLiteral("config"))};
    const QString list = places.configHome + QStringLiteral("/mimeapps.list");
    writeAll(list, QStringLiteral("[Added Associations]\ntext/plain=editor.desktop;\n\n[Default Applications]\n"
                                  "text/html=browser.desktop\n"));
    // A path containing a space checks that the Exec line quotes the whole path.
    const QString program = QStringLiteral("/opt/My Apps/kelvora");

    EXPECT_FALSE(isAssociated(program, places));
    ASSERT_TRUE(associate(program, places));
    EXPECT_TRUE(isAssociated(program, places));
    EXPECT_TRUE(isAssociated(QStringLiteral("/OPT/my apps/KELVORA"), places));  // letter case ignored
    EXPECT_FALSE(isAssociated(QStringLiteral("/usr/bin/other"), places));
    EXPECT_TRUE(readAll(places.dataHome + QStringLiteral("/mime/packages/kelvora.xml")).contains(u"*.kvr"));
    EXPECT_TRUE(readAll(places.dataHome + QStringLiteral("/applications/kelvora.desktop"))
                    .contains(QStringLiteral("Exec=\"/opt/My Apps/kelvora\" %f")));
    const QString written = readAll(list);
    EXPECT_TRUE(written.contains(QStringLiteral("text/html=browser.desktop")));
    EXPECT_TRUE(written.contains(QStringLiteral("text/plain=editor.desktop;")));
    // The existing defaults section is reused rather than a second one being appended.
    EXPECT_EQ(written.count(QStringLiteral("[Default Applications]")), 1);
    // Associating again changes nothing.
    ASSERT_TRUE(associate(program, places));
    EXPECT_EQ(readAll(list), written);

    dissociate(program, places);
    EXPECT_FALSE(isAssociated(program, places));
    EXPECT_FALSE(QFile::exists(places.dataHome + QStringLiteral("/applications/kelvora.desktop")));
    // After dissociating, no line for the program's own MIME type remains, while other programs'
    // defaults survive.
    EXPECT_FALSE(readAll(list).contains(QStringLiteral("x-kelvora")));
    EXPECT_TRUE(readAll(list).contains(QStringLiteral("text/html=browser.desktop")));
}

TEST(FileAssociation, ExecLineQuotesThePath) {
    EXPECT_EQ(execLine(QStringLiteral("/usr/bin/kelvora")), QStringLiteral("\"/usr/bin/kelvora\" %f"));
    // A quote or a dollar sign takes a backslash, which the entry's escaping doubles.
    EXPECT_EQ(execLine(QStringLiteral("/a\"b$c")), QStringLiteral("\"/a\\\\\"b\\\\$c\" %f"));
}
