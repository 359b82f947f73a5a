// The plain C host (CHost.c) against a file made here: it must run through the whole calling
// order, end the library's thread when it unloads it, and leave the file exactly as it was.

#include "support/TempDir.h"
#include "viewerlib/ViewerApi.h"
#include "viewerlib/ViewerFiles.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace kv::test {
namespace {

TEST(ViewerCHost, RunsTheCallingOrderAndUnloadsCleanly) {
    TempDir dir;
    const ViewerFile file = makeViewerFile(dir.file(QStringLiteral("help.kvr")));
    const FileStamp before = stampOf(file.path);
    QProcess host;
    host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    host.start(QCoreApplication::applicationDirPath() + QStringLiteral("/viewerlib_c_host"),
               {viewerLibraryPath(), file.path, QString::number(file.top), QString::number(file.deep)});
    ASSERT_TRUE(host.waitForStarted());
    ASSERT_TRUE(host.waitForFinished(60000));
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), 0);
    EXPECT_EQ(stampOf(file.path), before);
}

}  // namespace
}  // namespace kv::test
