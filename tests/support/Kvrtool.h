#pragma once
// Runs the kvrtool program of this build and collects what it said.

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace kv::test {

struct ToolRun {
    int exitCode = -1;  // -1 when it crashed or did not finish
    QString out;
    QString err;
};

inline ToolRun kvrtool(const QStringList& args, const QByteArray& input = {}) {
    QProcess process;
    process.start(QStringLiteral(KVRTOOL_PATH), args);
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

}  // namespace kv::test
