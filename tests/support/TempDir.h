#pragma once
// A fresh temporary folder per test, kept when the test failed so that its files can be read.

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kv::test {

class TempDir {
public:
    TempDir() { m_dir.setAutoRemove(true); }
    ~TempDir() {
        if (::testing::Test::HasFailure()) {
            m_dir.setAutoRemove(false);
            std::fprintf(stderr, "kept test folder %s\n", qPrintable(m_dir.path()));
        }
    }
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

}  // namespace kv::test
