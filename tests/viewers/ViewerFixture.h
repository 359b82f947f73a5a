#pragma once
// A knowledge base with one note and a file viewer window whose errors are collected, for the
// tests of the individual viewers.

#include "attachments/AttachStore.h"
#include "common/SettingsStore.h"
#include "store/DayCount.h"
#include "store/KnowledgeBase.h"
#include "support/FileBytes.h"
#include "support/NewFilePrompts.h"
#include "support/TempDir.h"
#include "tree/NodeStore.h"
#include "viewers/ViewerWindow.h"

#include <QAction>

#include <gtest/gtest.h>

#include <memory>

namespace kv::test {

class ViewerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        settings::setStoreFile(dir.file(QStringLiteral("settings.ini")));
        ASSERT_TRUE(kb.OpenKnowledgeBase(dir.file(QStringLiteral("kb.kvr")), newFilePrompts()));
        note = NodeStore(kb)
                   .InsertNode(0, Placement::LastChild, NodeKind::Document, QStringLiteral("N"), nowDayCount())
                   ->id;
        window = std::make_unique<ViewForm>(kb);
        ViewerPrompts prompts;
        prompts.askSaveChanges = [this](const QString& name) {
            asked << name;
            return saveAnswer;
        };
        prompts.showError = [this](const Error& error) { errors << error.message; };
        window->setPrompts(prompts);
    }
    void TearDown() override {
        window.reset();
        settings::setStoreFile({});
    }

    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir.file(name);
        writeAll(path, bytes);
        return path;
    }
    AttachId attach(const QString& name, const QByteArray& bytes) {
        auto id = store.AttachFile(note, 0, writeFile(name, bytes));
        EXPECT_TRUE(id);
        return id.valueOr(0);
    }
    static QAction* action(QWidget* viewer, const char* name) {
        return viewer->findChild<QAction*>(QString::fromLatin1(name));
    }

    TempDir dir;
    KnowledgeBase kb;
    AttachStore store{kb};
    AttachId note = 0;
    std::unique_ptr<ViewForm> window;
    QStringList asked;       // the close questions, by display name
    QStringList errors;      // the errors the window showed
    bool saveAnswer = true;  // the answer to the close question
};

}  // namespace kv::test
