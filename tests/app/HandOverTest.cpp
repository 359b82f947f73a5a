// Two real processes of the program: the first opens a knowledge base, the second is started for
// the same file and hands its node id over to the first, then ends before creating a window.

#include "app/InstanceChannel.h"
#include "store/KnowledgeBase.h"
#include "support/NewFilePrompts.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace kv;

namespace {

class HandOverTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_file = m_dir.file(QStringLiteral("kb.kvr"));
        KnowledgeBase kb;
        const OpenPrompts prompts = test::newFilePrompts();
        ASSERT_TRUE(kb.OpenKnowledgeBase(m_file, prompts));
        ASSERT_TRUE(kb.CloseKnowledgeBase());

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), m_dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.file(QStringLiteral("config")));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("kelvora.handover=true"));
        m_first.setProcessEnvironment(env);
        m_second.setProcessEnvironment(env);
        m_first.setProcessChannelMode(QProcess::MergedChannels);
        m_second.setProcessChannelMode(QProcess::MergedChannels);
        m_first.start(QStringLiteral(KELVORA_PATH), {m_file});
        ASSERT_TRUE(m_first.waitForStarted());
        ASSERT_TRUE(waitForOutput("start-up done: file open")) << m_output.toStdString();
        ASSERT_TRUE(InstanceChannel::IsOpenElsewhere(m_file));
    }

    void TearDown() override {
        m_first.terminate();
        if (!m_first.waitForFinished(5000))
            m_first.kill();
        m_first.waitForFinished(5000);
    }

    // Reads the first process's output until `text` shows up (or 20 s pass).
    bool waitForOutput(const char* text) {
        QElapsedTimer clock;
        clock.start();
        while (!m_output.contains(text) && clock.elapsed() < 20000) {
            m_first.waitForReadyRead(200);
            m_output += m_first.readAll();
            if (m_first.state() == QProcess::NotRunning)
                break;
        }
        return m_output.contains(text);
    }

    // Starts the second process and waits for it to end; its exit code.
    int runSecond(const QStringList& args) {
        m_second.start(QStringLiteral(KELVORA_PATH), args);
        if (!m_second.waitForFinished(20000)) {
            m_second.kill();
            return -1;
        }
        return m_second.exitStatus() == QProcess::NormalExit ? m_second.exitCode() : -2;
    }

    test::TempDir m_dir;
    QString m_file;
    QProcess m_first;
    QProcess m_second;
    QByteArray m_output;
};

}  // namespace

TEST_F(HandOverTest, SecondInstanceHandsOverTheNodeIdAndEnds) {
    EXPECT_EQ(runSecond({QStringLiteral("-ID42"), m_file}), 0);
    EXPECT_TRUE(waitForOutput("hand-over received: node 42")) << m_output.toStdString();
    // The second process created no window: it never reached its own start-up.
    EXPECT_FALSE(m_second.readAll().contains("start-up done"));
}

TEST_F(HandOverTest, LowerCaseIdSwitchIsNotSeenEarly) {
    // "-id" alone is shorter than 4 characters: the running instance only comes to the front.
    EXPECT_EQ(runSecond({QStringLiteral("-id"), QStringLiteral("42"), QStringLiteral("-file"), m_file}), 0);
    EXPECT_TRUE(waitForOutput("hand-over received: node 0")) << m_output.toStdString();
}
