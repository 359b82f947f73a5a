#include "common/DataPaths.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace kv {
namespace {

void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// The build tree (data beside the program), an installed tree (bin/ beside share/kelvora/) and the
// same tree moved to another folder all find their data; a tree without it finds nothing.
TEST(DataPaths, FoundFromTheProgramFolderInEveryLayout) {
    test::TempDir dir;
    touch(dir.file(QStringLiteral("build/bin/Examples.kvr")));
    QDir().mkpath(dir.file(QStringLiteral("usr/bin")));
    QDir().mkpath(dir.file(QStringLiteral("usr/share/kelvora/lang/de")));
    QDir().mkpath(dir.file(QStringLiteral("empty/bin")));

    EXPECT_EQ(findDataPath(dir.file(QStringLiteral("build/bin")), QStringLiteral("Examples.kvr")),
              dir.file(QStringLiteral("build/bin/Examples.kvr")));
    EXPECT_EQ(findDataPath(dir.file(QStringLiteral("usr/bin")), QStringLiteral("lang")),
              dir.file(QStringLiteral("usr/share/kelvora/lang")));
    EXPECT_EQ(findDataPath(dir.file(QStringLiteral("empty/bin")), QStringLiteral("lang")), QString());

    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("opt/moved"))));
    ASSERT_TRUE(QDir().rename(dir.file(QStringLiteral("usr")), dir.file(QStringLiteral("opt/moved/usr"))));
    EXPECT_EQ(findDataPath(dir.file(QStringLiteral("opt/moved/usr/bin")), QStringLiteral("lang")),
              dir.file(QStringLiteral("opt/moved/usr/share/kelvora/lang")));
}

}  // namespace
}  // namespace kv
